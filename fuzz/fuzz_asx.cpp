// The ASX playlist reader and writer.

#include "core/asx.h"
#include "core/entrylist.h"
#include "readercheck.h"

#include <optional>

namespace {

std::optional<asx::Scanner> g_scanner;

const fuzzcheck::Reader kReader{
    // The whole input into a list's blocks with room to spare, as a file is opened; the pieces
    // into the scanner's own entries.
    .read =
        [](QByteArrayView data) {
            edit::EntryList list;
            list.reserve(data.size() / 8 + 16, data.size() + 64);
            asx::Scanner scanner;
            scanner.setSink(&list);
            scanner.feed(data);
            scanner.finish();
            return list.toList();
        },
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
