/* One line per track: number, start, length, INDEX 00 and pregap, in CD frames, as libcue
   reads the sheet (-1 where libcue has no value). */
#include <libcue.h>
#include <stdio.h>

int main(int argc, char** argv) {
  FILE* file = argc > 1 ? fopen(argv[1], "r") : NULL;
  Cd* cd = file ? cue_parse_file(file) : NULL;
  if (!cd) return 1;
  for (int i = 1; i <= cd_get_ntrack(cd); ++i) {
    Track* track = cd_get_track(cd, i);
    printf("%d %ld %ld %ld %ld\n", i, track_get_start(track), track_get_length(track), track_get_index(track, 0),
           track_get_zero_pre(track));
  }
  cd_delete(cd);
  fclose(file);
  return 0;
}
