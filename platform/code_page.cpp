#include "platform/code_page.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

#include <unicode/ucnv.h>

#include "platform/error.h"

namespace platform {
namespace {

struct TConverterCloser {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using TConverterPtr = std::unique_ptr<UConverter, TConverterCloser>;

TConverterPtr OpenConverter(const char* name) {
  UErrorCode status = U_ZERO_ERROR;
  TConverterPtr converter(ucnv_open(name, &status));
  if (U_FAILURE(status)) {
    throw EPlatformError(std::string("Code page converter not available: ") + name);
  }
  // Unmappable characters become '?', the single-byte substitute Windows uses.
  status = U_ZERO_ERROR;
  ucnv_setSubstChars(converter.get(), "?", 1, &status);
  return converter;
}

// ucnv_convert between two named code pages; converters are not shared between threads, so
// each call opens its own pair (cheap next to the file work around every call).
std::string Convert(const char* to, const char* from, std::string_view text) {
  if (text.empty()) {
    return {};
  }
  TConverterPtr source = OpenConverter(from);
  TConverterPtr target = OpenConverter(to);
  std::string out(text.size() * 4 + 16, '\0');
  char* out_ptr = out.data();
  const char* in_ptr = text.data();
  UErrorCode status = U_ZERO_ERROR;
  ucnv_convertEx(target.get(), source.get(), &out_ptr, out.data() + out.size(), &in_ptr,
                 text.data() + text.size(), nullptr, nullptr, nullptr, nullptr, true, true,
                 &status);
  if (U_FAILURE(status)) {
    throw EPlatformError("Text conversion failed");
  }
  out.resize(static_cast<std::size_t>(out_ptr - out.data()));
  return out;
}

// ICU's UTF-16 calls count in int32_t.
constexpr std::size_t kMaxUCharText = std::numeric_limits<std::int32_t>::max();

}  // namespace

std::string OemToAnsi(std::string_view oem) { return Convert("windows-1252", "ibm-850", oem); }

std::string AnsiToUtf8(std::string_view ansi) { return Convert("UTF-8", "windows-1252", ansi); }

std::string Utf8ToAnsi(std::string_view utf8) { return Convert("windows-1252", "UTF-8", utf8); }

std::u16string AnsiToUtf16(std::string_view ansi) {
  if (ansi.empty()) {
    return {};
  }
  if (ansi.size() > kMaxUCharText) {
    throw EPlatformError("Text too long to convert");
  }
  TConverterPtr converter = OpenConverter("windows-1252");
  // A single-byte code page gives at most one UTF-16 unit per byte.
  std::u16string out(ansi.size(), u'\0');
  UErrorCode status = U_ZERO_ERROR;
  const int32_t length =
      ucnv_toUChars(converter.get(), out.data(), static_cast<int32_t>(out.size()), ansi.data(),
                    static_cast<int32_t>(ansi.size()), &status);
  if (U_FAILURE(status) || length < 0) {
    throw EPlatformError("Text conversion failed");
  }
  out.resize(static_cast<std::size_t>(length));
  return out;
}

std::string Utf16ToAnsi(std::u16string_view utf16) {
  if (utf16.empty()) {
    return {};
  }
  if (utf16.size() > kMaxUCharText) {
    throw EPlatformError("Text too long to convert");
  }
  TConverterPtr converter = OpenConverter("windows-1252");
  // One byte per unit at most: a surrogate pair becomes a single '?'.
  std::string out(utf16.size(), '\0');
  UErrorCode status = U_ZERO_ERROR;
  const int32_t length =
      ucnv_fromUChars(converter.get(), out.data(), static_cast<int32_t>(out.size()), utf16.data(),
                      static_cast<int32_t>(utf16.size()), &status);
  if (U_FAILURE(status) || length < 0) {
    throw EPlatformError("Text conversion failed");
  }
  out.resize(static_cast<std::size_t>(length));
  return out;
}

}  // namespace platform
