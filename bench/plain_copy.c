/* The baseline that a rewrite is held to, written apart from the program: a plain atomic copy
 * of a file onto itself. It reads the whole file, writes it to a temporary file beside it,
 * flushes that, gives it the file's mode, renames it over the file and flushes the folder. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static int fail(const char* what) {
  perror(what);
  return 1;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: plain_copy FILE\n");
    return 2;
  }
  const char* path = argv[1];
  int in = open(path, O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (in < 0 || fstat(in, &st) != 0) return fail(path);
  char* bytes = malloc((size_t)st.st_size + 1);
  if (bytes == NULL) return fail("malloc");
  size_t filled = 0;
  for (;;) {
    ssize_t got = read(in, bytes + filled, (size_t)st.st_size + 1 - filled);
    if (got < 0) return fail("read");
    if (got == 0 || filled + (size_t)got > (size_t)st.st_size) {
      filled += (size_t)(got > 0 ? got : 0);
      break;
    }
    filled += (size_t)got;
  }
  close(in);
  char temp[PATH_MAX];
  snprintf(temp, sizeof temp, "%s.plain-copy", path);
  int out = open(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (out < 0) return fail(temp);
  for (size_t put = 0; put < filled;) {
    ssize_t n = write(out, bytes + put, filled - put);
    if (n < 0) return fail("write");
    put += (size_t)n;
  }
  if (fsync(out) != 0 || fchmod(out, st.st_mode & 07777) != 0 || close(out) != 0) {
    return fail(temp);
  }
  if (rename(temp, path) != 0) return fail("rename");
  char folder[PATH_MAX];
  snprintf(folder, sizeof folder, "%s", path);
  char* slash = strrchr(folder, '/');
  if (slash != NULL) *slash = '\0';
  int dir = open(slash != NULL ? folder : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0 || fsync(dir) != 0) return fail("folder");
  close(dir);
  free(bytes);
  return 0;
}
