/* Measures, under Windows (or Wine), what the portable text comparison needs for each
 * Windows-1252 byte in the user's default locale, and prints it as the C++ source
 * platform/windows_tables.cpp:
 *
 *   - the sort-key weights of the byte: the elements it contributes to the alphanumeric
 *     section (script member and primary weight, diacritic weight, case weight with and
 *     without NORM_IGNORECASE), or the special weight it contributes to the last section
 *     (the hyphen, the apostrophe and their kin), or nothing (ignored bytes);
 *   - whether the locale writes the diacritic section in reverse (French accents);
 *   - its upper and lower case from CharUpperBuffA and CharLowerBuffA.
 *
 * Everything is read from what LCMapStringA(LCMAP_SORTKEY) returns for the byte alone and for
 * two probes of the diacritic direction; the program stops with a message when a key does not
 * have the shape the portable comparison relies on, so that a change on Windows' side is seen
 * here and not in a stored index. Built by scripts/gen_windows_tables.sh with mingw-w64. */
#include <windows.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define MAX_ELEMENTS 2
#define SEPARATOR 0x01
#define MIN_WEIGHT 0x02

struct Element {
  unsigned char script, primary, diacritic, case_weight, case_weight_ignoring_case;
};

struct SortChar {
  int element_count;
  struct Element elements[MAX_ELEMENTS];
  int special;
  unsigned char special_weight[2];
};

struct Sections {
  const unsigned char* part[5];
  int length[5];
};

static void Fail(const char* format, ...) {
  va_list args;
  va_start(args, format);
  fprintf(stderr, "gen_windows_tables: ");
  vfprintf(stderr, format, args);
  fprintf(stderr, "\n");
  va_end(args);
  exit(1);
}

static int SortKey(const unsigned char* text, int length, DWORD flags, unsigned char* key,
                   int size) {
  const int n = LCMapStringA(LOCALE_USER_DEFAULT, LCMAP_SORTKEY | flags, (const char*)text,
                             length, (char*)key, size);
  if (n <= 0) {
    Fail("LCMapStringA failed (error %lu)", (unsigned long)GetLastError());
  }
  return n;
}

/* A key is: alphanumeric, diacritic, case and extra sections, each closed by 0x01, then the
 * special section closed by 0x00. */
static struct Sections Split(const unsigned char* key, int n, int byte) {
  struct Sections s;
  int at = 0;
  for (int i = 0; i < 4; ++i) {
    s.part[i] = key + at;
    int end = at;
    if (i == 0) {
      while (end + 1 < n && key[end] != SEPARATOR) {
        end += 2; /* two bytes an element: a script member may not be 0x01 */
      }
    } else {
      while (end < n && key[end] != SEPARATOR) {
        ++end;
      }
    }
    if (end >= n || key[end] != SEPARATOR) {
      Fail("byte %02x: sort key without its section %d", byte, i);
    }
    s.length[i] = end - at;
    at = end + 1;
  }
  s.part[4] = key + at;
  s.length[4] = n - at - 1;
  if (s.length[4] < 0 || key[n - 1] != 0) {
    Fail("byte %02x: sort key without its terminator", byte);
  }
  return s;
}

static int Reversed(void) {
  /* e acute then a against a then e acute: in a locale that reverses the diacritic section
   * the accent of the first shows last. */
  const unsigned char first[] = {0xE9, 'a'};
  unsigned char key[256];
  const int n = SortKey(first, 2, 0, key, sizeof key);
  const struct Sections s = Split(key, n, 0xE9);
  if (s.length[1] == 2 && s.part[1][0] == MIN_WEIGHT && s.part[1][1] != MIN_WEIGHT) {
    return 1;
  }
  if (s.length[1] == 1 && s.part[1][0] != MIN_WEIGHT) {
    return 0;
  }
  Fail("the diacritic section of \"\\xE9a\" has an unexpected shape");
  return 0;
}

/* Weights of a section, trimmed of trailing minimum weights, back to one per element. */
static void Untrim(const unsigned char* part, int length, int count, int reverse, int byte,
                   unsigned char* out) {
  if (length > count) {
    Fail("byte %02x: %d weights for %d elements", byte, length, count);
  }
  for (int i = 0; i < count; ++i) {
    const unsigned char weight = i < length ? part[i] : MIN_WEIGHT;
    if (weight < MIN_WEIGHT) {
      Fail("byte %02x: weight %02x below the minimum", byte, weight);
    }
    out[reverse ? count - 1 - i : i] = weight;
  }
}

static struct SortChar Measure(int byte, int reverse) {
  const unsigned char text[1] = {(unsigned char)byte};
  unsigned char key[256];
  unsigned char key_ic[256];
  const int n = SortKey(text, 1, 0, key, sizeof key);
  const int n_ic = SortKey(text, 1, NORM_IGNORECASE, key_ic, sizeof key_ic);
  const struct Sections s = Split(key, n, byte);
  const struct Sections ic = Split(key_ic, n_ic, byte);
  struct SortChar c;
  memset(&c, 0, sizeof c);
  c.element_count = s.length[0] / 2;
  if (c.element_count > MAX_ELEMENTS || ic.length[0] != s.length[0] ||
      memcmp(ic.part[0], s.part[0], s.length[0]) != 0 || s.length[3] != 0 ||
      ic.length[3] != 0) {
    Fail("byte %02x: unexpected alphanumeric or extra section", byte);
  }
  unsigned char diacritic[MAX_ELEMENTS];
  unsigned char cases[MAX_ELEMENTS];
  unsigned char cases_ic[MAX_ELEMENTS];
  Untrim(s.part[1], s.length[1], c.element_count, reverse, byte, diacritic);
  Untrim(s.part[2], s.length[2], c.element_count, 0, byte, cases);
  Untrim(ic.part[2], ic.length[2], c.element_count, 0, byte, cases_ic);
  for (int i = 0; i < c.element_count; ++i) {
    const unsigned char script = s.part[0][2 * i];
    if (script <= SEPARATOR) {
      Fail("byte %02x: script member %02x", byte, script);
    }
    c.elements[i].script = script;
    c.elements[i].primary = s.part[0][2 * i + 1];
    c.elements[i].diacritic = diacritic[i];
    c.elements[i].case_weight = cases[i];
    c.elements[i].case_weight_ignoring_case = cases_ic[i];
  }
  if (s.length[4] != ic.length[4] || memcmp(s.part[4], ic.part[4], s.length[4]) != 0) {
    Fail("byte %02x: the special section depends on the case option", byte);
  }
  if (s.length[4] == 4) {
    /* A special weight stands at position 0: its position word is -(0) - 1. */
    if (c.element_count != 0 || s.part[4][0] != 0xFF || s.part[4][1] != 0xFF) {
      Fail("byte %02x: unexpected special weight", byte);
    }
    c.special = 1;
    c.special_weight[0] = s.part[4][2];
    c.special_weight[1] = s.part[4][3];
  } else if (s.length[4] != 0) {
    Fail("byte %02x: special section of %d bytes", byte, s.length[4]);
  }
  return c;
}

static unsigned char MapCase(int byte, int upper) {
  char c = (char)byte;
  if (upper) {
    CharUpperBuffA(&c, 1);
  } else {
    CharLowerBuffA(&c, 1);
  }
  return (unsigned char)c;
}

int main(void) {
  if (GetACP() != 1252) {
    Fail("the ANSI code page is %u, not 1252", GetACP());
  }
  char locale_name[LOCALE_NAME_MAX_LENGTH];
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SNAME, locale_name, sizeof locale_name) <= 0) {
    Fail("no locale name");
  }
  const int reverse = Reversed();
  printf("// Generated by scripts/gen_windows_tables.sh from what Windows returns for the user\n");
  printf("// locale %s (ANSI code page %u): LCMapStringA(LCMAP_SORTKEY) with and without\n",
         locale_name, GetACP());
  printf("// NORM_IGNORECASE, CharUpperBuffA and CharLowerBuffA, byte by byte. Do not edit.\n\n");
  printf("#include \"platform/windows_tables.h\"\n\n");
  printf("namespace platform::windows_tables {\n\n");
  printf("const bool kReverseDiacritics = %s;\n\n", reverse ? "true" : "false");
  printf("// {elements, {{script, primary, diacritic, case, case ignoring case}, ...},\n");
  printf("//  special, {special weight}}\n");
  printf("const TSortChar kSortChars[256] = {\n");
  for (int byte = 0; byte < 256; ++byte) {
    const struct SortChar c = Measure(byte, reverse);
    printf("    {%d, {", c.element_count);
    for (int i = 0; i < MAX_ELEMENTS; ++i) {
      const struct Element* e = &c.elements[i];
      printf("%s{0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X}", i ? ", " : "", e->script, e->primary,
             e->diacritic, e->case_weight, e->case_weight_ignoring_case);
    }
    printf("}, %s, {0x%02X, 0x%02X}},  // %02X\n", c.special ? "true" : "false",
           c.special_weight[0], c.special_weight[1], byte);
  }
  printf("};\n\n");
  for (int upper = 1; upper >= 0; --upper) {
    printf("const unsigned char %s[256] = {\n", upper ? "kUpperCase" : "kLowerCase");
    for (int byte = 0; byte < 256; ++byte) {
      printf("%s0x%02X,%s", byte % 12 == 0 ? "    " : " ", MapCase(byte, upper),
             byte % 12 == 11 || byte == 255 ? "\n" : "");
    }
    printf("};\n\n");
  }
  printf("}  // namespace platform::windows_tables\n");
  return 0;
}
