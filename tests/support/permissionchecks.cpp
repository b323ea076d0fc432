/*
 * Drops two capabilities from the calling thread's effective set for the object's lifetime and
 * restores the saved sets at the end. For a user other than root nothing is changed and active()
 * is true anyway.
 */
#include "permissionchecks.h"

#include <sys/syscall.h>
#include <unistd.h>

PermissionChecks::PermissionChecks()
{
    if (geteuid() != 0)
        return;
    m_header.version = _LINUX_CAPABILITY_VERSION_3;
    if (syscall(SYS_capget, &m_header, m_saved) != 0)
        return;
    __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
    // Both capability numbers are below 32, so their bits lie in the first of the two words.
    reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    m_active = syscall(SYS_capset, &m_header, reduced) == 0;
}

PermissionChecks::~PermissionChecks()
{
    if (m_active)
        syscall(SYS_capset, &m_header, m_saved);
}

bool PermissionChecks::active() const
{
    return geteuid() != 0 || m_active;
}
