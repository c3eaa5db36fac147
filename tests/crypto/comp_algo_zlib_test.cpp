/*
 * Checks the container that the zlib algorithm writes: a 4-byte little-endian length, then either
 * a zlib stream whose positive length is the plain size, or, when compressing does not shrink the
 * data, the plain bytes behind the negated length. Compress and Decompress drive a fresh object
 * through memory streams. Later tests reuse one object to show that no state passes from item to
 * item. They also pin the mapping from the object's levels to zlib levels, require damaged forms
 * to throw ECompressError and leave the target untouched, and check the progress callbacks. zlib's
 * own uncompress and compress2 act as an independent reader and reference.
 */
#include "crypto/comp_algo_zlib.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <vector>

#include "crypto/crypto_errors.h"
#include "platform/byte_order.h"
#include "tests/crypto/test_hex.h"

namespace {

using crypto::TCompAlgo_Zlib;
using crypto::TMemoryStream;
using TBytes = std::vector<std::uint8_t>;

// The default level 1 maps to zlib level -1, the library default, as LevelMapping pins down.
TBytes Compress(const TBytes& plain, int level = 1) {
  TCompAlgo_Zlib algo;
  algo.SetLevel(level);
  TMemoryStream source(plain);
  TMemoryStream target;
  algo.EncodeStream(&source, &target, -1);
  return TBytes(target.Bytes().begin(), target.Bytes().end());
}

// Besides returning the output, this requires decoding to leave the target positioned back at its
// start.
TBytes Decompress(const TBytes& form) {
  TCompAlgo_Zlib algo;
  TMemoryStream source(form);
  TMemoryStream target;
  algo.DecodeStream(&source, &target, -1);
  EXPECT_EQ(target.Position(), 0u);
  return TBytes(target.Bytes().begin(), target.Bytes().end());
}

// Ten distinct bytes do not shrink at level 1, so the form is 4 + 10 = 14 bytes and its length
// field reads as -10.
TEST(TCompAlgo_Zlib, DataThatDoesNotShrinkIsStoredBehindItsNegatedLength) {
  const TBytes plain = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  const TBytes form = Compress(plain);
  ASSERT_EQ(form.size(), 14u);
  EXPECT_EQ(static_cast<std::int32_t>(platform::LoadLE32(form, 0)), -10);
  EXPECT_EQ(TBytes(form.begin() + 4, form.end()), plain);
  EXPECT_EQ(Decompress(form), plain);
}

// The length field holds the plain size, 100000. The restored buffer is prefilled with 0xAA, so
// matching the zeros proves that zlib wrote every byte.
TEST(TCompAlgo_Zlib, CompressedFormIsTheLengthAndAZlibStream) {
  const TBytes plain(100000, 0);
  const TBytes form = Compress(plain);
  ASSERT_GT(form.size(), 6u);
  EXPECT_LT(form.size(), 1000u);
  EXPECT_EQ(platform::LoadLE32(form, 0), 100000u);
  // zlib itself reads the body back: a conforming RFC 1950 stream.
  TBytes restored(100000, 0xAA);
  uLongf restored_size = restored.size();
  ASSERT_EQ(uncompress(restored.data(), &restored_size, form.data() + 4, form.size() - 4), Z_OK);
  EXPECT_EQ(restored_size, 100000u);
  EXPECT_EQ(restored, plain);
  EXPECT_EQ(Decompress(form), plain);
}

// An empty input gives an empty form with not even the 4-byte length, and an empty form decodes to
// nothing instead of throwing.
TEST(TCompAlgo_Zlib, EmptyInEmptyOut) {
  EXPECT_TRUE(Compress({}).empty());
  EXPECT_TRUE(Decompress({}).empty());
}

// The 70000 bytes exceed 64 KiB, and 200 lies above the named levels; each setting must still read
// back.
TEST(TCompAlgo_Zlib, EveryLevelRoundTrips) {
  TBytes plain;
  for (int i = 0; i < 70000; ++i) {
    plain.push_back(static_cast<std::uint8_t>("the quick brown fox "[i % 20]));
  }
  for (const int level : {0, 1, 2, 3, 4, 200}) {
    SCOPED_TRACE(level);
    EXPECT_EQ(Decompress(Compress(plain, level)), plain);
  }
}

// The mapping is not monotone: 0 gives 9, 1 gives the zlib default -1, 2 and 3 give 1, and 4 and
// 255 give 0, which is no compression.
TEST(TCompAlgo_Zlib, LevelMapping) {
  struct TCase {
    int level;
    int zlib_level;
  };
  const TCase cases[] = {{0, 9}, {1, -1}, {2, 1}, {3, 1}, {4, 0}, {255, 0}};
  for (const TCase c : cases) {
    EXPECT_EQ(TCompAlgo_Zlib::ZlibLevel(c.level), c.zlib_level) << c.level;
  }
  EXPECT_EQ(TCompAlgo_Zlib().GetLevel(), 1);
}

// With a null target the encoded form replaces the source in place, so the stream shrinks.
// Decoding with the same stream as source and target must then restore the plain bytes.
TEST(TCompAlgo_Zlib, SourceMayBeItsOwnTarget) {
  const TBytes plain(5000, 'x');
  TCompAlgo_Zlib algo;
  TMemoryStream stream(plain);
  algo.EncodeStream(&stream, nullptr, -1);
  EXPECT_LT(stream.Size(), plain.size());
  algo.DecodeStream(&stream, &stream, -1);
  EXPECT_EQ(TBytes(stream.Bytes().begin(), stream.Bytes().end()), plain);
}

// Each form is damaged in a different way. The target is prefilled with 7 7 7 and must come out
// unchanged, so the decoder may not write any partial output before it fails.
TEST(TCompAlgo_Zlib, DamagedFormsRaiseAndLeaveTheTarget) {
  TBytes plain(3000);
  for (std::size_t i = 0; i < plain.size(); ++i) {
    plain[i] = static_cast<std::uint8_t>(i % 7);
  }
  const TBytes good = Compress(plain);
  // A positive length confirms that good holds a zlib stream, so the flips below hit the stream
  // and not stored plain bytes.
  ASSERT_GT(static_cast<std::int32_t>(platform::LoadLE32(good, 0)), 0);

  TBytes corrupt = good;
  corrupt[4] ^= 0xFF;  // the zlib header
  TBytes corrupt_body = good;
  // The length and the first four stream bytes stay intact, so the failure has to come from the
  // body.
  for (std::size_t i = 8; i < corrupt_body.size(); ++i) {
    corrupt_body[i] = 0xFF;
  }
  const TBytes truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
  TBytes longer_length = good;
  platform::StoreLE32(longer_length, 0, 3001);
  const TBytes short_header = {0x10, 0x00};
  TBytes stored_mismatch = {0xFB, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4};  // says 5 stored bytes, has 4
  TBytes huge_length = good;
  platform::StoreLE32(huge_length, 0, 0x7FFFFFFF);

  const TBytes damaged[] = {corrupt,      corrupt_body,    truncated,  longer_length,
                            short_header, stored_mismatch, huge_length};
  for (std::size_t i = 0; i < std::size(damaged); ++i) {
    SCOPED_TRACE(i);
    TCompAlgo_Zlib algo;
    TMemoryStream source(damaged[i]);
    TMemoryStream target(TBytes{7, 7, 7});
    EXPECT_THROW(algo.DecodeStream(&source, &target, -1), crypto::ECompressError);
    EXPECT_EQ(TBytes(target.Bytes().begin(), target.Bytes().end()), (TBytes{7, 7, 7}));
  }
}

TEST(TCompAlgo_Zlib, OneObjectGivesEveryItemTheBytesOfAFreshOne) {
  // One algorithm object serves every BLOB of a database: what an item leaves behind (a
  // finished stream, a failure half-way, another level) must not reach the next one.
  TBytes text;
  for (int i = 0; i < 5000; ++i) {
    text.push_back(static_cast<std::uint8_t>("abcabd"[i % 6]));
  }
  const TBytes good = Compress(text);
  TBytes corrupt_body = good;
  std::fill(corrupt_body.begin() + 8, corrupt_body.end(), 0xFF);
  const TBytes truncated(good.begin(), good.begin() + 12);

  TCompAlgo_Zlib algo;
  const auto encode = [&](const TBytes& plain) {
    TMemoryStream source(plain);
    TMemoryStream target;
    algo.EncodeStream(&source, &target, -1);
    return TBytes(target.Bytes().begin(), target.Bytes().end());
  };
  const auto decode = [&](const TBytes& form) {
    TMemoryStream source(form);
    TMemoryStream target;
    algo.DecodeStream(&source, &target, -1);
    return TBytes(target.Bytes().begin(), target.Bytes().end());
  };
  // In the second round the object has already seen a level change and two failures, and every
  // output must still match that of a fresh object.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(encode(text), good);
    EXPECT_THROW(decode(corrupt_body), crypto::ECompressError);
    EXPECT_EQ(decode(good), text);
    EXPECT_THROW(decode(truncated), crypto::ECompressError);
    EXPECT_EQ(decode(good), text);
    algo.SetLevel(0);
    EXPECT_EQ(encode(text), Compress(text, 0));
    algo.SetLevel(1);
  }
}

// Every form, at every level, for items small and large, text-like, patterned and
// repetitive, through one object: either the length and a zlib stream that zlib's own
// uncompress reads back, shorter than the source, or the source stored behind its negated
// length. Items of 64 KiB or more keep the bytes zlib gives with its default parameters.
TEST(TCompAlgo_Zlib, FormsAreReadByZlibAndStoredOnlyWhenNotShorter) {
  TCompAlgo_Zlib algo;
  for (const int level : {0, 1, 2, 4}) {
    algo.SetLevel(level);
    const int zlib_level = TCompAlgo_Zlib::ZlibLevel(level);
    for (const std::size_t size :
         {1u, 2u, 3u, 12u, 60u, 200u, 256u, 1000u, 9000u, 65535u, 65536u, 200000u}) {
      for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE("level " + std::to_string(level) + ", " + std::to_string(size) +
                     " bytes, kind " + std::to_string(kind));
        TBytes plain(size);
        for (std::size_t i = 0; i < size; ++i) {
          // Kind 0 is repeating text, kind 1 is a running byte with a scrambled byte every 16, and
          // kind 2 is runs of 97 equal bytes.
          plain[i] = kind == 0   ? static_cast<std::uint8_t>("lorem ipsum dolor sit "[i % 22])
                     : kind == 1 ? static_cast<std::uint8_t>(i % 16 == 0 ? i * 131 % 251 : i)
                                 : static_cast<std::uint8_t>(i / 97);
        }
        TMemoryStream source(plain);
        TMemoryStream target;
        algo.EncodeStream(&source, &target, -1);
        const TBytes form(target.Bytes().begin(), target.Bytes().end());
        ASSERT_GE(form.size(), 4u);
        const auto n = static_cast<std::int32_t>(platform::LoadLE32(form, 0));
        EXPECT_EQ(Decompress(form), plain);
        if (n < 0) {
          EXPECT_EQ(n, -static_cast<std::int32_t>(size));
          EXPECT_EQ(TBytes(form.begin() + 4, form.end()), plain);
          // Text of 60 bytes or more at a compressing level must never be stored. Level 4 maps to
          // Z_NO_COMPRESSION, and there storing is expected.
          EXPECT_FALSE(kind == 0 && size >= 60 && zlib_level != Z_NO_COMPRESSION)
              << "text is stored although it compresses";
          continue;
        }
        EXPECT_EQ(n, static_cast<std::int32_t>(size));
        // A zlib form must be strictly shorter than its source; otherwise the source would have
        // been stored.
        EXPECT_LT(form.size() - 4, size);
        TBytes restored(size);
        uLongf restored_size = restored.size();
        ASSERT_EQ(uncompress(restored.data(), &restored_size, form.data() + 4, form.size() - 4),
                  Z_OK);
        EXPECT_EQ(restored, plain);
        // Only from 64 KiB up must the body match compress2 at the same zlib level byte for byte;
        // smaller items only have to read back.
        if (size >= 65536) {
          TBytes expected(compressBound(static_cast<uLong>(size)));
          uLongf expected_size = expected.size();
          ASSERT_EQ(compress2(expected.data(), &expected_size, plain.data(), size, zlib_level),
                    Z_OK);
          expected.resize(expected_size);
          EXPECT_EQ(TBytes(form.begin() + 4, form.end()), expected);
        }
      }
    }
  }
}

// The high bytes of a linear congruential sequence do not compress, so output buffers fill and
// encode progress fires with percentages from 0 to 100. That data is then stored, so decoding has
// nothing to inflate and reports nothing. The zeros do inflate, and their last report is 100.
TEST(TCompAlgo_Zlib, ReportsProgressWhileCompressingLargeData) {
  TBytes plain(300000);
  std::uint32_t x = 1;
  for (auto& b : plain) {
    x = x * 1103515245 + 12345;
    b = static_cast<std::uint8_t>(x >> 24);  // incompressible: output buffers fill up
  }
  TCompAlgo_Zlib algo;
  std::vector<int> encode_percents;
  std::vector<int> decode_percents;
  algo.SetOnEncodeProgress([&](int p) { encode_percents.push_back(p); });
  algo.SetOnDecodeProgress([&](int p) { decode_percents.push_back(p); });
  TMemoryStream source(plain);
  TMemoryStream form;
  algo.EncodeStream(&source, &form, -1);
  EXPECT_FALSE(encode_percents.empty());
  for (const int p : encode_percents) {
    EXPECT_GE(p, 0);
    EXPECT_LE(p, 100);
  }
  // Stored (random data does not shrink): nothing to inflate, so no decode progress.
  EXPECT_LT(static_cast<std::int32_t>(platform::LoadLE32(form.Bytes(), 0)), 0);
  TMemoryStream restored;
  algo.DecodeStream(&form, &restored, -1);
  EXPECT_TRUE(decode_percents.empty());

  const TBytes zeros(300000, 0);
  TMemoryStream zero_source(zeros);
  TMemoryStream zero_form;
  algo.EncodeStream(&zero_source, &zero_form, -1);
  algo.DecodeStream(&zero_form, &restored, -1);
  ASSERT_FALSE(decode_percents.empty());
  EXPECT_EQ(decode_percents.back(), 100);
}

}  // namespace
