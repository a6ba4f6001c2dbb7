#!/usr/bin/env bash
# Builds the sound files of the installation:
#   data/effects/eff101..105.wav  balloon game: dart thrown, balloon bursts, dart stuck,
#                                 dart falls, dart returns home
#   data/effects/eff201..204.wav  shooting range: disc flies in, cork gun pops, disc explodes, miss
#   data/voice/msg001..019.wav    the guide's messages, spoken from the "GAME" section of
#                                 data/zefo.str by SVOX Pico's Italian voice (pico2wave);
#                                 16 and 17 are the balloon keys' messages 2 and 4 naming the
#                                 keys F1 to F4 instead of F9 to F12, 18 and 19 the same for
#                                 the switch device, naming no key
# Every file is PCM WAV at 11025 Hz, unsigned 8-bit, mono: the mixer's own format, so nothing
# is converted while the game runs. sox always runs with -R (repeatable dither and noise), and
# pico2wave is deterministic, so running the script again gives the same bytes.
# Needs: sox, iconv, and for the voices pico2wave (Debian package libttspico-utils, in the
# non-free component). Usage: bash tools/make_sounds.sh [data folder] [all|effects|voice]
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
DATA="${1:-$ROOT/data}"
WHAT="${2:-all}"
RATE=11025
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT

case "$WHAT" in
all | effects | voice) ;;
*)
    echo "make_sounds: unknown part '$WHAT' (all, effects or voice)" >&2
    exit 2
    ;;
esac
if [ "$WHAT" != effects ] && ! command -v pico2wave >/dev/null; then
    echo "make_sounds: pico2wave is missing (Debian package libttspico-utils, non-free)" >&2
    exit 1
fi

if [ "$WHAT" != effects ] && [ ! -f "$DATA/zefo.str" ]; then
    echo "make_sounds: the voices are spoken from $DATA/zefo.str, which is missing" >&2
    exit 1
fi

mkdir -p "$DATA/effects" "$DATA/voice"

# Work files are 16-bit at the final rate; only the last step goes down to 8 bits.
WORK=(-r "$RATE" -c 1 -b 16 -e signed-integer)
FINAL=(-r "$RATE" -c 1 -b 8 -e unsigned-integer)

# tone NAME SECONDS SYNTH-ARGS... [-- EFFECTS...]: a synthesised work file NAME.wav, kept
# 6 dB below full scale so that mixing and filtering never clip.
tone() {
    local out="$1" len="$2"
    shift 2
    local synth=() fx=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do
        synth+=("$1")
        shift
    done
    [ $# -gt 0 ] && shift
    fx=("$@")
    sox -R -n "${WORK[@]}" "$TMP/$out.wav" synth "$len" "${synth[@]}" "${fx[@]}" gain -6
}

# mix OUT IN...: the inputs played together (each input keeps its own level).
mix() {
    local out="$1"
    shift
    local args=()
    for f in "$@"; do args+=(-v 1 "$TMP/$f.wav"); done
    sox -R -m "${args[@]}" "$TMP/$out.wav"
}

# join OUT IN...: the inputs one after the other.
join() {
    local out="$1"
    shift
    local args=()
    for f in "$@"; do args+=("$TMP/$f.wav"); done
    sox -R "${args[@]}" "$TMP/$out.wav"
}

# The loudness of an effect (RMS in dB of full scale) follows what it tells the child: a right
# answer sounds loudest, a mistake gently, the player's own actions and the flights under both.
REWARD=-10
MISTAKE=-12
ACTION=-13

# finish IN OUT LEVEL: brought to LEVEL dB RMS, a short fade at the end against clicks, then
# 8 bits. A sound whose peak would pass -1 dBFS at its level stops the script: its shape has
# to change, not its level.
finish() {
    local rms peak gain
    read -r rms peak < <(sox "$TMP/$1.wav" -n stats 2>&1 |
        LC_ALL=C awk '/^RMS lev dB/ { r = $4 } /^Pk lev dB/ { p = $4 } END { print r, p }')
    gain="$(LC_ALL=C awk -v l="$3" -v r="$rms" 'BEGIN { printf "%.2f", l - r }')"
    if LC_ALL=C awk -v p="$peak" -v g="$gain" 'BEGIN { exit !(p + g > -1) }'; then
        echo "make_sounds: $(basename "$2") would peak above -1 dBFS at $3 dB RMS" >&2
        exit 1
    fi
    sox -R "$TMP/$1.wav" "${FINAL[@]}" "$2" gain "$gain" fade t 0 -0 0.01
}

# ---- Effects ------------------------------------------------------------------------------

make_effects() {
    # Balloon game.

    # 1: dart thrown - a soft airy whoosh that rises a little.
    tone e101n 0.40 pinknoise -- sinc 700-2600 fade q 0.06 0.40 0.30 gain -2
    tone e101t 0.40 sine 520-980 -- fade q 0.05 0.40 0.30 gain -20
    mix e101 e101n e101t
    finish e101 "$DATA/effects/eff101.wav" "$ACTION"

    # 2: balloon bursts - a bright pop followed by a rising three-note sparkle (a correct answer),
    # the sparkle as strong as the pop so that the whole sound carries.
    tone e102p 0.09 whitenoise -- sinc 300-4500 fade q 0.002 0.09 0.085 gain -4
    tone e102b 0.09 sine 220-70 -- fade q 0.002 0.09 0.08 gain -7
    mix e102pop e102p e102b
    tone e102s 0.04 sine 100 -- gain -120
    tone e102c1 0.12 pluck %15 -- lowpass 3000
    tone e102c2 0.12 pluck %19 -- lowpass 3000
    tone e102c3 0.30 pluck %22 -- lowpass 3000 fade q 0 0.30 0.25
    join e102 e102pop e102s e102c1 e102c2 e102c3
    finish e102 "$DATA/effects/eff102.wav" "$REWARD"

    # 3: dart stuck in a wrong balloon - a short rubbery "boing".
    tone e103 0.38 sine 330-190 -- tremolo 22 60 fade q 0.005 0.38 0.30
    finish e103 "$DATA/effects/eff103.wav" "$MISTAKE"

    # 4: stuck dart falls - a slide whistle going down and dying away.
    tone e104 0.75 sine 1100-260 -- tremolo 9 40 fade q 0.03 0.75 0.50
    finish e104 "$DATA/effects/eff104.wav" "$MISTAKE"

    # 5: dart flies back home - a light, quick upward swish.
    tone e105n 0.25 pinknoise -- sinc 1200-3500 fade q 0.05 0.25 0.18 gain -4
    tone e105t 0.25 sine 600-1200 -- fade q 0.04 0.25 0.18 gain -16
    mix e105 e105n e105t
    finish e105 "$DATA/effects/eff105.wav" "$ACTION"

    # Shooting range.

    # 1: disc flies in - a whoosh whose pitch climbs as the disc comes closer.
    tone e201n 0.35 pinknoise -- sinc 500-2200 fade q 0.10 0.35 0.12 gain -2
    tone e201t 0.35 sine 280-700 -- fade q 0.10 0.35 0.12 gain -14
    mix e201 e201n e201t
    finish e201 "$DATA/effects/eff201.wav" "$ACTION"

    # 2: rifle shot - a toy cork gun: a short "pop" with a quick falling thump.
    tone e202p 0.12 whitenoise -- sinc 200-3000 fade q 0.001 0.12 0.115
    tone e202b 0.15 sine 420-90 -- fade q 0.001 0.15 0.14 gain -2
    mix e202 e202p e202b
    finish e202 "$DATA/effects/eff202.wav" "$ACTION"

    # 3: disc explodes - a crackling burst and a cheerful rising arpeggio (the word was right).
    # The notes follow one another after the crackle: a chord on the crackle would peak so
    # high that the sound could not reach its level.
    tone e203n 0.20 brownnoise -- sinc 80-3200 fade q 0.002 0.20 0.19 gain 2
    tone e203s 0.16 sine 100 -- gain -120
    tone e203c1 0.10 pluck %10 -- lowpass 3000
    tone e203c2 0.10 pluck %14 -- lowpass 3000
    tone e203c3 0.10 pluck %17 -- lowpass 3000
    tone e203c4 0.26 pluck %22 -- lowpass 3000 fade q 0 0.26 0.20
    join e203a e203s e203c1 e203c2 e203c3 e203c4
    mix e203 e203n e203a
    finish e203 "$DATA/effects/eff203.wav" "$REWARD"

    # 4: miss - two gentle falling notes ("oh-oh").
    tone e204a 0.17 triangle %-2 -- fade q 0.01 0.17 0.05
    tone e204g 0.03 sine 100 -- gain -120
    tone e204b 0.30 triangle %-5 -- fade q 0.01 0.30 0.28
    join e204 e204a e204g e204b
    finish e204 "$DATA/effects/eff204.wav" "$MISTAKE"
}

# ---- Voice messages -----------------------------------------------------------------------

# The text of guide message N: the "GAME" entries 10N, 10N+1, ... up to the entry "-", as
# UTF-8 for the speech synthesiser, the lines joined by blanks.
message_text() {
    iconv -f ISO-8859-1 -t UTF-8 "$DATA/zefo.str" | tr -d '\r' | awk -v n="$1" '
        /^\[.*&\]$/ { game = (substr($0, 2, 4) == "GAME"); next }
        game {
            p = index($0, ":")
            if (p < 2) next
            num = substr($0, 1, p - 1)
            if (num !~ /^[0-9]+$/) next
            entry[num + 0] = substr($0, p + 1)
        }
        END {
            text = ""
            for (k = 10 * n; (k in entry) && entry[k] != "-"; k++)
                text = text (text == "" ? "" : " ") entry[k]
            print text
        }'
}

# The guide's messages: 1 to 15 of the two demonstrations, then 16 to 19 (libguide.h).
LAST_MESSAGE=19

# The voices: Pico's Italian female voice, at its own pace and pitch (about 175 Hz). Pico
# speaks at 16000 Hz and leaves long pauses between sentences; the pauses are cut to 0.3 s
# so that every message stays under ten seconds. A gentle compressor and a little
# "contrast" bring the speech as loud as the effects (about -12 dB RMS while it sounds)
# without raising its peaks; a short silence before and after.
make_voices() {
    local n text
    for n in $(seq 1 "$LAST_MESSAGE"); do
        text="$(message_text "$n")"
        if [ -z "$text" ]; then
            echo "make_sounds: GAME message $n is missing from $DATA/zefo.str" >&2
            exit 1
        fi
        pico2wave -l it-IT -w "$TMP/voice.wav" "$text"
        sox -R "$TMP/voice.wav" "${FINAL[@]}" "$DATA/voice/$(printf 'msg%03d.wav' "$n")" \
            highpass 90 silence -l 1 0.02 0.3% -1 0.3 0.3% norm -3 \
            compand 0.02,0.2 -60,-60,-40,-22,-20,-12,0,-6 -6 -90 0.02 \
            norm -1 contrast 15 norm -1 pad 0.05 0.15
    done
}

[ "$WHAT" != voice ] && make_effects
[ "$WHAT" != effects ] && make_voices

echo "make_sounds: wrote $(ls "$DATA/effects" | wc -l) effects and $(ls "$DATA/voice" | wc -l) voice messages"
