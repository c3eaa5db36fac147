/* Answers, under Windows (or Wine), what its text comparison makes of Windows-1252 texts in
 * the user's default locale. Reads lines from standard input:
 *   HEX        prints the text's sort keys (LCMapStringA, LCMAP_SORTKEY) without and with
 *              NORM_IGNORECASE, in hexadecimal, separated by a blank
 *   HEX HEX    prints the signs (-1, 0, 1) of CompareStringA of the two texts without and with
 *              NORM_IGNORECASE
 * The portable comparison's probe (tests/platform/sort_key_probe) answers the same lines. */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int HexValue(int c) {
  return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

static int Unhex(const char* p, unsigned char* out) {
  int n = 0;
  while (p[0] != '\0' && p[1] != '\0' && p[0] != ' ' && p[0] != '\n' && p[0] != '\r') {
    out[n++] = (unsigned char)(HexValue(p[0]) * 16 + HexValue(p[1]));
    p += 2;
  }
  return n;
}

static void PrintKey(const unsigned char* text, int n, DWORD flags) {
  static unsigned char key[65536];
  int k;
  if (n == 0) {
    /* LCMapStringA refuses an empty text; its key is that of a text of ignored bytes. */
    fputs("0101010100", stdout);
    return;
  }
  k = LCMapStringA(LOCALE_USER_DEFAULT, LCMAP_SORTKEY | flags, (const char*)text, n,
                   (char*)key, sizeof key);
  if (k <= 0) {
    fprintf(stderr, "LCMapStringA failed (error %lu)\n", (unsigned long)GetLastError());
    exit(1);
  }
  for (int i = 0; i < k; ++i) {
    printf("%02x", key[i]);
  }
}

static int Compare(const unsigned char* a, int n, const unsigned char* b, int m, DWORD flags) {
  const int r = CompareStringA(LOCALE_USER_DEFAULT, flags, (const char*)a, n, (const char*)b, m);
  if (r == 0) {
    fprintf(stderr, "CompareStringA failed (error %lu)\n", (unsigned long)GetLastError());
    exit(1);
  }
  return r - CSTR_EQUAL;
}

int main(void) {
  static char line[65536];
  static unsigned char a[16384];
  static unsigned char b[16384];
  while (fgets(line, sizeof line, stdin) != NULL) {
    const char* blank = strchr(line, ' ');
    const int n = Unhex(line, a);
    if (blank == NULL) {
      PrintKey(a, n, 0);
      putchar(' ');
      PrintKey(a, n, NORM_IGNORECASE);
      putchar('\n');
    } else {
      const int m = Unhex(blank + 1, b);
      printf("%d %d\n", Compare(a, n, b, m, 0), Compare(a, n, b, m, NORM_IGNORECASE));
    }
  }
  return 0;
}
