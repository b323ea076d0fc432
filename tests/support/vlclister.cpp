// Lists the entries libvlc finds in a playlist file, each MRL followed by a NUL byte: how VLC
// reads what Velloren writes. VLC itself refuses to run as root; its library does not.
#include <vlc/vlc.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    const char *const args[] = {"--ignore-config", "--no-video", "--quiet", "--intf=dummy"};
    libvlc_instance_t *vlc = libvlc_new(4, args);
    if (!vlc)
        return 3;
    libvlc_media_t *playlist = libvlc_media_new_path(vlc, argv[1]);
    if (!playlist ||
        libvlc_media_parse_with_options(playlist, libvlc_media_parse_local, 20000) != 0)
        return 4;
    // The parse runs on libvlc's threads: its status says when it is done.
    for (int i = 0; i < 2000 && libvlc_media_get_parsed_status(playlist) == 0; ++i)
        usleep(10000);
    if (libvlc_media_get_parsed_status(playlist) != libvlc_media_parsed_status_done)
        return 5;
    libvlc_media_list_t *items = libvlc_media_subitems(playlist);
    const int count = items ? libvlc_media_list_count(items) : 0;
    for (int i = 0; i < count; ++i) {
        libvlc_media_t *item = libvlc_media_list_item_at_index(items, i);
        char *mrl = libvlc_media_get_mrl(item);
        std::fwrite(mrl, 1, std::strlen(mrl), stdout);
        std::fputc(0, stdout);
        libvlc_free(mrl);
        libvlc_media_release(item);
    }
    if (items)
        libvlc_media_list_release(items);
    libvlc_media_release(playlist);
    libvlc_release(vlc);
    return 0;
}
