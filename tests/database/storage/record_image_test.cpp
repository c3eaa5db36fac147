// One record image against field buffers: every stored type through encode and decode, the
// packed layout, the text tails an append zeroes, the fields a modify keeps, and where BLOB
// values are handed out and looked for.

#include "database/storage/record_image.h"

#include <gtest/gtest.h>

#include <vector>

#include "database/storage/field_types.h"
#include "database/storage/optim_blob_stream.h"
#include "storage_test_util.h"

namespace database::storage {
namespace {

struct TTypeCase {
  std::uint8_t type;
  std::int32_t declared_size;
};

// Every type a table can store, with its width in the image.
constexpr TTypeCase kTypes[] = {
    {ftString, 10}, {ftSmallint, 0},  {ftInteger, 0}, {ftWord, 0},     {ftBoolean, 0},
    {ftFloat, 0},   {ftCurrency, 0},  {ftDate, 0},    {ftTime, 0},     {ftDateTime, 0},
    {ftAutoInc, 0}, {ftBlob, 0},      {ftMemo, 0},    {ftGraphic, 0},  {ftFmtMemo, 0},
    {ftParadoxOle, 0}, {ftDBaseOle, 0}, {ftTypedBinary, 0}, {ftFixedChar, 4}, {ftLargeint, 0},
    {ftOraBlob, 0}, {ftOraClob, 0},
};

// The fields of kTypes twice: first following the database's encryption, then stored plain.
struct TImageFixture {
  test::TMemoryDatabase db{test::EncryptedOptions("pw")};
  TStoredFieldDefs defs;
  TRecordImage image{db.FileIO(), defs};
  std::vector<std::vector<std::uint8_t>> values;
  std::vector<std::unique_ptr<TOptimBlobStream>> blobs;

  TImageFixture() {
    for (const std::uint8_t mode : {0, 1}) {
      for (const TTypeCase& c : kTypes) {
        defs.Add(TStoredFieldDef("F" + std::to_string(defs.Count()), c.type, c.declared_size, mode));
      }
    }
    image.SetUp();
    for (const TStoredFieldDef& def : defs) {
      if (IsBlobType(def.FieldType())) {
        values.emplace_back();
        blobs.push_back(std::make_unique<TOptimBlobStream>());
      } else {
        values.emplace_back(static_cast<std::size_t>(FieldStorageWidth(def.FieldType(), def.Size())));
        blobs.push_back(nullptr);
      }
    }
  }
  TFieldBuffers Buffers() {
    TFieldBuffers buffers;
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (blobs[i]) {
        buffers.AddBlob(blobs[i].get(), defs[i].FieldType());
      } else {
        buffers.Add(values[i].data(), defs[i].FieldType(), static_cast<std::int32_t>(values[i].size()));
      }
    }
    return buffers;
  }
};

TEST(TRecordImage, EveryTypeRoundTripsAndPlainFieldsLieInPlace) {
  TImageFixture source;
  for (std::size_t i = 0; i < source.values.size(); ++i) {
    for (std::size_t b = 0; b < source.values[i].size(); ++b) {
      source.values[i][b] = static_cast<std::uint8_t>(i * 31 + b + 1);
    }
    if (IsTextType(source.defs[i].FieldType())) {
      source.values[i].back() = 0;
    }
  }
  std::vector<std::uint8_t> stored(static_cast<std::size_t>(source.image.Size()), 0);
  std::vector<int> blob_fields;
  TFieldBuffers buffers = source.Buffers();
  source.image.Encode(buffers, stored, {}, [&](int field_no, TOptimBlobStream&, std::span<std::uint8_t> header) {
    EXPECT_EQ(header.size(), 20u);
    EXPECT_EQ(header.data() - stored.data(), source.image.FieldOffsets()[static_cast<std::size_t>(field_no)]);
    header[0] = 0x5A;  // what the BLOB writer puts there stays in the image
    blob_fields.push_back(field_no);
  });
  EXPECT_EQ(blob_fields.size(), 2 * 9u);

  TImageFixture target;
  TFieldBuffers out = target.Buffers();
  target.image.Decode(stored, 4000, out);
  const std::size_t half = source.values.size() / 2;
  for (std::size_t i = 0; i < source.values.size(); ++i) {
    SCOPED_TRACE("field " + std::to_string(i));
    const std::size_t offset = static_cast<std::size_t>(source.image.FieldOffsets()[i]);
    if (source.blobs[i]) {
      EXPECT_EQ(target.blobs[i]->TEST_HeaderPosition(), static_cast<std::int32_t>(4000 + offset));
      EXPECT_EQ(stored[offset], 0x5A);
      continue;
    }
    EXPECT_EQ(target.values[i], source.values[i]);
    const std::vector<std::uint8_t> in_image(stored.begin() + static_cast<std::ptrdiff_t>(offset),
                                             stored.begin() + static_cast<std::ptrdiff_t>(offset + source.values[i].size()));
    // Fields of processing mode 1 are stored as they are; the others enciphered.
    if (i >= half) {
      EXPECT_EQ(in_image, source.values[i]);
    } else if (source.values[i].size() > 1) {
      EXPECT_NE(in_image, source.values[i]);
    }
  }
}

TEST(TRecordImage, AppendZeroesTextTailsAndModifyKeepsNamedFields) {
  TImageFixture f;
  const std::size_t text = 0;   // ftString(10): 11 bytes
  const std::size_t number = 2;  // ftInteger
  f.values[text] = {'a', 'b', 0, 'x', 'y', 'z', 'q', 'q', 'q', 'q', 'q'};
  StoreInteger(f.values[number], 77);
  std::vector<std::uint8_t> stored(static_cast<std::size_t>(f.image.Size()), 0xEE);
  const std::vector<std::uint8_t> before = stored;
  TFieldBuffers buffers = f.Buffers();
  TImageEncoding encoding;
  encoding.keep_fields = {static_cast<int>(number)};
  f.image.Encode(buffers, stored, encoding, [](int, TOptimBlobStream&, std::span<std::uint8_t>) {});
  // Without zeroing the buffer keeps its bytes after the NUL; the kept field its stored bytes.
  EXPECT_EQ(f.values[text][3], 'x');
  const auto at = static_cast<std::size_t>(f.image.FieldOffsets()[number]);
  EXPECT_TRUE(std::equal(stored.begin() + static_cast<std::ptrdiff_t>(at),
                         stored.begin() + static_cast<std::ptrdiff_t>(at + 4), before.begin()));

  encoding = {};
  encoding.zero_text_tails = true;
  f.image.Encode(buffers, stored, encoding, [](int, TOptimBlobStream&, std::span<std::uint8_t>) {});
  EXPECT_EQ(f.values[text], (std::vector<std::uint8_t>{'a', 'b', 0, 0, 0, 0, 0, 0, 0, 0, 0}));

  // An inactive item leaves its field alone both ways.
  TFieldBuffers partial = f.Buffers();
  partial[number].Active = false;
  StoreInteger(f.values[number], 5);
  f.image.Decode(stored, 0, partial);
  EXPECT_EQ(LoadInteger(f.values[number]), 5);
}

}  // namespace
}  // namespace database::storage
