/* One line per track: number, start, length, INDEX 00 and pregap, in CD frames, as libcue
   reads the sheet (-1 where libcue has no value). With --files first, each line is the
   number, a tab and the name of the track's FILE instead. */
#include <libcue.h>
#include <stdio.h>
#include <string.h>

int main(int argc, char** argv) {
  const int files = argc > 2 && strcmp(argv[1], "--files") == 0;
  const char* path = argc > 1 ? argv[argc - 1] : NULL;
  FILE* file = path ? fopen(path, "r") : NULL;
  Cd* cd = file ? cue_parse_file(file) : NULL;
  if (!cd) return 1;
  for (int i = 1; i <= cd_get_ntrack(cd); ++i) {
    Track* track = cd_get_track(cd, i);
    if (files) {
      const char* name = track_get_filename(track);
      printf("%d\t%s\n", i, name ? name : "");
    } else {
      printf("%d %ld %ld %ld %ld\n", i, track_get_start(track), track_get_length(track), track_get_index(track, 0),
             track_get_zero_pre(track));
    }
  }
  cd_delete(cd);
  fclose(file);
  return 0;
}
