/*
 * Turns a path into one Result by trying one parser and, for some files, a second. The extension
 * picks the parser: the listed audio extensions go to TagLib, the rest to libavformat. A TagLib
 * answer without a length leads to a second reading by libavformat, and the two answers are merged
 * with TagLib's tags first. The outcome then passes a last test that turns down a file which gave
 * neither length nor title, artist or album. The readers called directly skip both the merge and
 * that test. Only the libraries' log settings are shared between calls, so they are set once
 * before reading.
 */
#include "mediaread.h"

#include <taglib/aifffile.h>
#include <taglib/apefile.h>
#include <taglib/asffile.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/mp4file.h>
#include <taglib/mpcfile.h>
#include <taglib/mpegfile.h>
#include <taglib/oggflacfile.h>
#include <taglib/opusfile.h>
#include <taglib/speexfile.h>
#include <taglib/tag.h>
#include <taglib/tdebuglistener.h>
#include <taglib/trueaudiofile.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/wavpackfile.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace mediaread {

namespace {

// The extensions TagLib reads best. Measured on ffmpeg-made files (bench_tags): for these it is
// 3 to 10 times faster than libavformat, whose probing reads more of the file, and its lengths
// are as exact. The containers that may hold video (MP4, Matroska, WebM, AVI, MPEG-TS, MOV...) go
// to libavformat, which also names their video codec and picture size; so does M4A: TagLib's
// length of an AAC track counts the encoder's delay (1024 samples, 128 ms at 8 kHz), which
// libavformat takes off as the file's edit list says.
const char *const kTagLibExtensions[] = {"mp3",  "flac", "ogg", "oga", "opus", "wma", "wav", "aif",
                                         "aiff", "aifc", "ape", "wv",  "mpc",  "tta", "spx"};

// Gives the part after the last dot of the file name, as a pointer into `path` that lives no
// longer than `path` does. The search starts at the last slash so that a dot in a folder name is
// not taken for one: "/a.b/song" gives "", "/a.b/song.mp3" gives "mp3".
const char *extensionOf(const char *path)
{
    const char *slash = std::strrchr(path, '/');
    const char *dot = std::strrchr(slash ? slash : path, '.');
    return dot ? dot + 1 : "";
}

std::string rateText(int rate)
{
    // 44100 -> "44.1", 48000 -> "48", 22050 -> "22.05".
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", rate / 1000.0);
    std::string out(text);
    // The dot stops this loop, so zeros of the whole part stay: 10000 becomes "10.00", then "10.",
    // and "10" once the dot is dropped below.
    while (!out.empty() && out.back() == '0')
        out.pop_back();
    if (!out.empty() && out.back() == '.')
        out.pop_back();
    return out;
}

// Names the layout from the count alone, so any six channels read as "5.1". Counts without a usual
// name are spelled out: 3 gives "3 channels".
std::string channelsText(int channels)
{
    switch (channels) {
    case 1:
        return "mono";
    case 2:
        return "stereo";
    case 6:
        return "5.1";
    case 8:
        return "7.1";
    default:
        return std::to_string(channels) + " channels";
    }
}

// A rate or channel count of zero or less means unknown and is left out with its space: ("FLAC",
// 44100, 2) gives "FLAC 44.1 kHz stereo", ("FLAC", 0, 2) gives "FLAC stereo".
std::string audioText(const std::string &codec, int rate, int channels)
{
    std::string out = codec;
    if (rate > 0)
        out += ' ' + rateText(rate) + " kHz";
    if (channels > 0)
        out += ' ' + channelsText(channels);
    return out;
}

// TagLib's messages about damaged files go nowhere: a damaged file is told by its result.
class Silent : public TagLib::DebugListener
{
public:
    void printMessage(const TagLib::String &) override {}
};

// The `true` asks TagLib for UTF-8; without it the text would come out as Latin-1 and lose other
// letters.
std::string utf8(const TagLib::String &text)
{
    return text.to8Bit(true);
}

// Tells the codec from the class of file object TagLib made, not from the extension, so a file
// under a wrong name is still named by what TagLib opened it as. MPEG and MP4 files need their
// audio properties too, since one class covers several codecs there; when the properties are null
// the commoner name is given.
std::string tagLibCodec(TagLib::File *file)
{
    if (dynamic_cast<TagLib::MPEG::File *>(file)) {
        auto *properties = static_cast<TagLib::MPEG::File *>(file)->audioProperties();
        if (properties && properties->layer() == 2)
            return "MP2";
        return "MP3";
    }
    if (dynamic_cast<TagLib::FLAC::File *>(file) || dynamic_cast<TagLib::Ogg::FLAC::File *>(file))
        return "FLAC";
    if (dynamic_cast<TagLib::Ogg::Vorbis::File *>(file))
        return "Vorbis";
    if (dynamic_cast<TagLib::Ogg::Opus::File *>(file))
        return "Opus";
    if (dynamic_cast<TagLib::Ogg::Speex::File *>(file))
        return "Speex";
    if (auto *mp4 = dynamic_cast<TagLib::MP4::File *>(file)) {
        const auto *properties = mp4->audioProperties();
        if (properties && properties->codec() == TagLib::MP4::Properties::ALAC)
            return "ALAC";
        return "AAC";
    }
    if (dynamic_cast<TagLib::ASF::File *>(file))
        return "WMA";
    if (dynamic_cast<TagLib::RIFF::WAV::File *>(file))
        return "WAV";
    if (dynamic_cast<TagLib::RIFF::AIFF::File *>(file))
        return "AIFF";
    if (dynamic_cast<TagLib::APE::File *>(file))
        return "APE";
    if (dynamic_cast<TagLib::WavPack::File *>(file))
        return "WavPack";
    if (dynamic_cast<TagLib::MPC::File *>(file))
        return "Musepack";
    if (dynamic_cast<TagLib::TrueAudio::File *>(file))
        return "TTA";
    // A kind of file with no case above still gets a word, so the description never starts with an
    // empty codec.
    return "Audio";
}

// Names for the codecs whose usual spelling differs from FFmpeg's, or that come in several
// variants under one name. Null means there is no such name, and codecText() then makes one from
// FFmpeg's own.
const char *prettyCodec(AVCodecID id)
{
    switch (id) {
    case AV_CODEC_ID_H264:
        return "H.264";
    case AV_CODEC_ID_HEVC:
        return "H.265";
    case AV_CODEC_ID_MPEG4:
        return "MPEG-4";
    case AV_CODEC_ID_MPEG2VIDEO:
        return "MPEG-2";
    case AV_CODEC_ID_MPEG1VIDEO:
        return "MPEG-1";
    case AV_CODEC_ID_VP8:
        return "VP8";
    case AV_CODEC_ID_VP9:
        return "VP9";
    case AV_CODEC_ID_AV1:
        return "AV1";
    case AV_CODEC_ID_THEORA:
        return "Theora";
    case AV_CODEC_ID_MJPEG:
        return "Motion JPEG";
    case AV_CODEC_ID_AAC:
        return "AAC";
    case AV_CODEC_ID_MP3:
        return "MP3";
    case AV_CODEC_ID_MP2:
        return "MP2";
    case AV_CODEC_ID_AC3:
        return "AC-3";
    case AV_CODEC_ID_EAC3:
        return "E-AC-3";
    case AV_CODEC_ID_DTS:
        return "DTS";
    case AV_CODEC_ID_OPUS:
        return "Opus";
    case AV_CODEC_ID_VORBIS:
        return "Vorbis";
    case AV_CODEC_ID_FLAC:
        return "FLAC";
    case AV_CODEC_ID_ALAC:
        return "ALAC";
    case AV_CODEC_ID_WMAV1:
    case AV_CODEC_ID_WMAV2:
    case AV_CODEC_ID_WMAPRO:
        return "WMA";
    default:
        break;
    }
    const AVCodecDescriptor *descriptor = avcodec_descriptor_get(id);
    // The many raw sample layouts (pcm_s16le, pcm_f32be and so on) share this prefix and become
    // one name. ADPCM codecs start with "adpcm_", so they do not match and keep their own names.
    if (descriptor && std::strncmp(descriptor->name, "pcm_", 4) == 0)
        return "PCM";
    return nullptr;
}

std::string codecText(AVCodecID id)
{
    if (const char *pretty = prettyCodec(id))
        return pretty;
    std::string name = avcodec_get_name(id);
    // Only ASCII letters are raised, so the outcome does not hang on the locale; digits and
    // underscores stay as they are.
    for (char &c : name)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return name;
}

// Looks in the container's own tags first, then in each stream until one has the key. With flags 0
// the whole key must match but letter case does not count, so "title" also finds "TITLE". The
// value is copied, so it outlives the context; a missing tag gives an empty string.
std::string tagOf(AVFormatContext *context, const char *key)
{
    const AVDictionaryEntry *entry = av_dict_get(context->metadata, key, nullptr, 0);
    // Ogg and some others keep the tags on the first stream.
    for (unsigned i = 0; !entry && i < context->nb_streams; ++i)
        entry = av_dict_get(context->streams[i]->metadata, key, nullptr, 0);
    return entry && entry->value ? std::string(entry->value) : std::string();
}

// Whether the streams' headers told what the description needs: otherwise the packets are
// looked at (avformat_find_stream_info, which reads far more of the file).
bool headersSuffice(AVFormatContext *context)
{
    if (context->duration == AV_NOPTS_VALUE || context->duration <= 0)
        return false;
    // One incomplete stream is enough to ask for the packets, whatever its kind: a cover picture
    // counts as video here, and a subtitle stream of unknown codec fails the last test.
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVCodecParameters *p = context->streams[i]->codecpar;
        if (p->codec_type == AVMEDIA_TYPE_VIDEO && (p->width <= 0 || p->height <= 0))
            return false;
        if (p->codec_type == AVMEDIA_TYPE_AUDIO && (p->sample_rate <= 0))
            return false;
        if (p->codec_id == AV_CODEC_ID_NONE)
            return false;
    }
    // Some formats announce their streams only in the packets; with none known yet, the headers
    // have not told enough.
    return context->nb_streams > 0;
}

} // namespace

void quietLibraries()
{
    // TagLib keeps the pointer it is given, so the listener has to live as long as the process;
    // hence the static.
    static Silent silent;
    TagLib::setDebugListener(&silent);
    av_log_set_level(AV_LOG_QUIET);
}

// Goes by the name alone and does not open the file. A name without an extension matches nothing
// in the list and goes to libavformat.
Library chosenFor(const char *path)
{
    const char *extension = extensionOf(path);
    for (const char *known : kTagLibExtensions)
        if (strcasecmp(extension, known) == 0)
            return Library::TagLib;
    return Library::AvFormat;
}

// Fills what TagLib finds and leaves the rest at Result's defaults. `readable` here means only
// that TagLib opened the file as a valid one: the length can still be -1 and the tags empty, which
// readChosen() and checked() look at afterwards.
Result readWithTagLib(const char *path)
{
    Result result;
    TagLib::FileRef file(path, true, TagLib::AudioProperties::Average);
    // isNull() has to be tested first, because file.file() is a null pointer when no file type
    // fitted.
    if (file.isNull() || !file.file()->isValid()) {
        result.error = "TagLib does not know this file";
        return result;
    }
    result.readable = true;
    if (const TagLib::Tag *tag = file.tag()) {
        result.title = utf8(tag->title());
        result.artist = utf8(tag->artist());
        result.album = utf8(tag->album());
        result.track = int32_t(tag->track());
    }
    // A WAV file's tags are mostly in its RIFF INFO list, which TagLib's tag() leaves out when
    // there is no ID3 tag.
    if (auto *wav = dynamic_cast<TagLib::RIFF::WAV::File *>(file.file());
        wav && wav->hasInfoTag()) {
        const TagLib::RIFF::Info::Tag *info = wav->InfoTag();
        // The INFO list only fills gaps, so a value from the ID3 tag wins field by field: an ID3
        // title with no artist keeps its title and takes the artist from INFO.
        if (result.title.empty())
            result.title = utf8(info->title());
        if (result.artist.empty())
            result.artist = utf8(info->artist());
        if (result.album.empty())
            result.album = utf8(info->album());
        if (result.track == 0)
            result.track = int32_t(info->track());
    }
    if (const TagLib::AudioProperties *properties = file.audioProperties()) {
        const int length = properties->lengthInMilliseconds();
        // Zero is TagLib's way to say it found no length; leaving durationMs at -1 makes
        // readChosen() try libavformat.
        if (length > 0)
            result.durationMs = length;
        result.format =
            audioText(tagLibCodec(file.file()), properties->sampleRate(), properties->channels());
    }
    return result;
}

// Opens the file, looks at packets only when the headers do not suffice, then copies everything
// out before closing. Every return after a successful open must close the context, which owns the
// streams and the tags.
Result readWithAvFormat(const char *path)
{
    Result result;
    AVFormatContext *context = nullptr;
    const int opened = avformat_open_input(&context, path, nullptr, nullptr);
    // A failed avformat_open_input frees the context itself, so there is nothing to close here.
    if (opened < 0) {
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(opened, text, sizeof text);
        result.error = text;
        return result;
    }
    if (!headersSuffice(context)) {
        const int found = avformat_find_stream_info(context, nullptr);
        // A failed look at the packets is borne when streams are already known: what the headers
        // told is still worth returning.
        if (found < 0 && context->nb_streams == 0) {
            char text[AV_ERROR_MAX_STRING_SIZE] = {};
            av_strerror(found, text, sizeof text);
            result.error = text;
            avformat_close_input(&context);
            return result;
        }
    }
    if (context->nb_streams == 0) {
        result.error = "no streams";
        avformat_close_input(&context);
        return result;
    }
    result.readable = true;
    // Rounds from AV_TIME_BASE units (microseconds) to the nearest millisecond by adding half of
    // one first: 1234567 becomes 1235067 / 1000 = 1235.
    if (context->duration != AV_NOPTS_VALUE && context->duration > 0)
        result.durationMs = (context->duration + AV_TIME_BASE / 2000) / (AV_TIME_BASE / 1000);
    result.title = tagOf(context, "title");
    result.artist = tagOf(context, "artist");
    result.album = tagOf(context, "album");
    // atoi stops at the first character that is no digit, so "3/12" gives track 3; a missing or
    // wordy tag gives 0, which means none.
    result.track = int32_t(std::atoi(tagOf(context, "track").c_str()));
    if (result.track < 0)
        result.track = 0;
    // The description: the main picture's codec and size, then the main sound's.
    std::string video;
    std::string audio;
    // The first stream of each kind counts as the main one; once its text is set, later streams of
    // that kind are passed over.
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream *stream = context->streams[i];
        const AVCodecParameters *p = stream->codecpar;
        // Cover art comes as a video stream marked as an attached picture. Without this test a
        // song with a cover would be described as a JPEG or PNG video.
        if (p->codec_type == AVMEDIA_TYPE_VIDEO && video.empty() &&
            !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            video = codecText(p->codec_id);
            if (p->width > 0 && p->height > 0)
                video += ' ' + std::to_string(p->width) + "\xc3\x97" + std::to_string(p->height);
        } else if (p->codec_type == AVMEDIA_TYPE_AUDIO && audio.empty()) {
            audio = audioText(codecText(p->codec_id), p->sample_rate, p->ch_layout.nb_channels);
        }
    }
    // Gives for example "H.264 1920×1080, AAC 48 kHz stereo", or the one part alone without a
    // comma when the other is empty.
    result.format = video.empty() ? audio : audio.empty() ? video : video + ", " + audio;
    avformat_close_input(&context);
    return result;
}

namespace {

// A file is read when it told anything: a length or a tag. A library that takes noise for
// frames (MP3 readers are lenient) finds neither.
Result checked(Result result)
{
    // A track number or a format alone does not count as having told something.
    if (result.readable && result.durationMs <= 0 && result.title.empty() &&
        result.artist.empty() && result.album.empty()) {
        result.readable = false;
        result.error = "no length and no tags";
    }
    return result;
}

// Declared ahead because read() stands before the definition; both unnamed namespaces are the same
// one within this source file.
Result readChosen(const char *path);

} // namespace

Result read(const char *path)
{
    return checked(readChosen(path));
}

namespace {

// Returns TagLib's answer at once when it has a length. Otherwise libavformat's answer becomes the
// base, since it brings the length and the format, and TagLib's tags are laid over it.
Result readChosen(const char *path)
{
    if (chosenFor(path) == Library::TagLib) {
        Result result = readWithTagLib(path);
        if (result.readable && result.durationMs > 0)
            return result;
        // No length from TagLib (a damaged header, a file of another kind under an audio
        // name): libavformat reads it, and what TagLib found of the tags is kept.
        Result other = readWithAvFormat(path);
        // TagLib's answer goes back even without a length: its tags may still let checked() accept
        // the file, and if it failed too, its error is the one reported.
        if (!other.readable)
            return result;
        if (result.readable) {
            // Each pair points at the same field in both results, and a non-empty TagLib value
            // replaces libavformat's. An empty one leaves the other in place, so the tags can end
            // up coming from both libraries.
            for (auto [mine, theirs] :
                 {std::pair{&result.title, &other.title}, std::pair{&result.artist, &other.artist},
                  std::pair{&result.album, &other.album}})
                if (!mine->empty())
                    *theirs = *mine;
            if (result.track > 0)
                other.track = result.track;
        }
        return other;
    }
    return readWithAvFormat(path);
}

} // namespace

} // namespace mediaread
