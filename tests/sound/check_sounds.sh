#!/usr/bin/env bash
# The committed effects as sox reads them: 16-bit mono PCM at 22,050 Hz, every peak at most
# -3 dBFS, loudness even (sox's RMS levels within 4 dB of each other), the pill's effect under
# 80 ms so that a run of pills, one every step, stays apart.
set -euo pipefail
dir=$1
fail=0
[ -f "$dir/pill.wav" ] || { echo "$dir/pill.wav is missing"; exit 1; }
low=0 high=-200
for file in "$dir"/*.wav; do
  name=$(basename "$file" .wav)
  format="$(sox --i -r "$file") $(sox --i -c "$file") $(sox --i -b "$file") $(sox --i -e "$file")"
  if [ "$format" != "22050 1 16 Signed Integer PCM" ]; then
    echo "$file: $format, not 22050 Hz mono 16-bit PCM"
    fail=1
  fi
  stats=$(sox "$file" -n stats 2>&1)
  peak=$(awk '/^Pk lev dB/{print $NF}' <<<"$stats")
  rms=$(awk '/^RMS lev dB/{print $NF}' <<<"$stats")
  seconds=$(awk '/^Length s/{print $NF}' <<<"$stats")
  printf '%-10s %6.3f s  peak %6.2f dB  RMS %6.2f dB\n' "$name" "$seconds" "$peak" "$rms"
  if awk -v p="$peak" 'BEGIN{exit !(p > -3)}'; then echo "$file: peak $peak dB is above -3 dB"; fail=1; fi
  if [ "$name" = pill ] && awk -v s="$seconds" 'BEGIN{exit !(s >= 0.080)}'; then
    echo "$file: $seconds s, not under 80 ms"
    fail=1
  fi
  low=$(awk -v a="$low" -v b="$rms" 'BEGIN{print (b < a ? b : a)}')
  high=$(awk -v a="$high" -v b="$rms" 'BEGIN{print (b > a ? b : a)}')
done
if awk -v l="$low" -v h="$high" 'BEGIN{exit !(h - l > 4)}'; then
  echo "RMS levels from $low to $high dB: more than 4 dB apart"
  fail=1
fi
exit $fail
