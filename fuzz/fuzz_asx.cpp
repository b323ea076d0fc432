// The ASX playlist reader and writer.

#include "core/asx.h"
#include "readercheck.h"

#include <optional>

namespace {

std::optional<asx::Scanner> g_scanner;

const fuzzcheck::Reader kReader{
    .read = [](QByteArrayView data) { return asx::readEntries(data); },
    .feed = [](QByteArrayView piece) { g_scanner->feed(piece); },
    .finish =
        [] {
            g_scanner->finish();
            return g_scanner->entries();
        },
    .restart = [] { g_scanner.emplace(); },
    .write = [](const fuzzcheck::Entries &entries) { return asx::playlistText(entries); },
    .holds = [](QByteArrayView entry) { return asx::unwritableReason(entry).isEmpty(); },
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzzcheck::check(data, size, kReader);
}
