#!/bin/sh
# Makes the media the tests play, once, into the folder given: CTest runs this before any test
# that needs the media. A folder made by the same version of this script is kept as it is.
set -eu
target=$1
stamp=$(cksum <"$0")
if [ "$(cat "$target/.made-by" 2>/dev/null)" = "$stamp" ]; then
    exit 0
fi
# Made beside the target and moved in whole, so that a test never sees half of it.
parent=$(dirname "$target")
mkdir -p "$parent"
work=$(mktemp -d "$parent/.media.XXXXXX")
trap 'rm -rf "$work"' EXIT
clip() {
    out=$1
    shift
    ffmpeg -nostdin -v error -y "$@" "$work/$out" || { echo "ffmpeg could not make $out" >&2; exit 1; }
}
# 2 s videos without sound, and a 2 s tone.
clip "video 320x240.mp4" -f lavfi -i testsrc=duration=2:size=320x240:rate=25 -c:v mpeg4 -q:v 4
clip small.mp4 -f lavfi -i testsrc=duration=2:size=160x120:rate=25 -c:v mpeg4 -q:v 4
clip tone.wav -f lavfi -i sine=frequency=440:duration=2
# A tenth of a second of sound, for tests that copy it many times.
clip blip.wav -f lavfi -i sine=duration=0.1
# 1 s tones in three formats.
for f in beep.flac beep.ogg beep.wav; do
    clip "$f" -f lavfi -i sine=frequency=440:duration=1
done
# 20 s of video, long enough to stay open while a user works the controls.
clip clip.avi -f lavfi -i testsrc=size=160x120:rate=25 -t 20 -c:v mpeg4 -an
# Still colour bars: every frame is the same picture, and its top differs from its bottom; and
# one frame of it scaled to 316 x 236, the panel inside a 320 x 240 preview's sunken edge.
clip bars.mp4 -f lavfi -i smptebars=duration=10:size=320x240:rate=25 -c:v mpeg4 -q:v 2
clip bars-316x236.png -i "$work/bars.mp4" -frames:v 1 -vf scale=316:236
# One short clip for each kind of file the "All Types" filters list beyond the first ones, under
# its usual name. ffmpeg has no Monkey's Audio or Musepack encoder: those two tones are kept
# beside this script (made with jmac and mpcenc).
mkdir "$work/kinds"
video="-f lavfi -i testsrc=duration=1:size=160x120:rate=25"
sound="-f lavfi -i sine=frequency=440:duration=1"
clip kinds/clip.wmv $video -c:v wmv2 -an
clip kinds/clip.wma $sound -c:a wmav2
clip kinds/clip.mpeg $video -c:v mpeg2video -f mpeg
clip kinds/clip.mp2 $sound -c:a mp2
clip kinds/clip.ts $video -c:v mpeg2video -f mpegts
clip kinds/clip.m2ts $video -c:v mpeg2video -f mpegts -mpegts_m2ts_mode 1
clip kinds/clip.mts $video -c:v mpeg2video -f mpegts -mpegts_m2ts_mode 1
clip kinds/clip.vob $video $sound -c:v mpeg2video -c:a mp2 -f vob
clip kinds/clip.flv $video -c:v flv -an
clip kinds/clip.wv $sound -c:a wavpack
cp "$(dirname "$0")/media/tone.ape" "$work/kinds/clip.ape"
cp "$(dirname "$0")/media/tone.mpc" "$work/kinds/clip.mpc"
# Short tagged files in each format the tag reader is asked about, and one without tags.
mkdir -p "$work/tags"
tagged() {
    out=$1
    shift
    clip "tags/$out" "$@" -metadata title="Title of $out" -metadata artist="Ärtist $out" \
        -metadata album="Album"
}
sound="-f lavfi -i sine=frequency=330:duration=1.5"
picture="-f lavfi -i testsrc=duration=2:size=64x48:rate=10"
tagged tagged.mp3 $sound -b:a 32k
tagged tagged.flac $sound
tagged tagged.ogg $sound -c:a libvorbis
tagged tagged.opus $sound -c:a libopus -b:a 16k
tagged tagged.m4a $sound -c:a aac -b:a 32k
tagged tagged.wav $sound
tagged tagged.mp4 $picture $sound -c:v libx264 -preset ultrafast -c:a aac -b:a 16k
tagged tagged.mkv $picture $sound -c:v libx264 -preset ultrafast -c:a libvorbis
tagged tagged.webm $picture $sound -c:v libvpx -deadline realtime -c:a libopus -b:a 16k
tagged tagged.avi $picture $sound -c:v mpeg4 -c:a libmp3lame -b:a 32k
tagged tagged.mov $picture -c:v mpeg4
clip tags/untagged.mp3 $sound -b:a 32k -map_metadata -1
clip tags/stream.ts $picture $sound -c:v mpeg2video -c:a mp2
echo "$stamp" >"$work/.made-by"
rm -rf "$target"
mv "$work" "$target"
trap - EXIT
