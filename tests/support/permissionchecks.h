#pragma once

// Permission checks in tests that run as root.

#include <linux/capability.h>

// Root passes every permission check. While this lives the checks apply again: the override
// capabilities leave the effective set (they stay permitted and come back afterwards).
class PermissionChecks
{
public:
    PermissionChecks();
    ~PermissionChecks();
    PermissionChecks(const PermissionChecks &) = delete;
    PermissionChecks &operator=(const PermissionChecks &) = delete;
    bool active() const;

private:
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_saved[2]{};
    bool m_active = false;
};
