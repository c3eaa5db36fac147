/*
 * Holds one BLOB field's value in memory and fills it from the file only when it is first read,
 * sought, measured or asked for its bytes. The loaded_ flag decides this. SetSource clears it to
 * arm a load, and LazyLoad sets it before reading. Every write-side call sets it too, so a value
 * the caller has written is never overwritten by a later load.
 */
#include "database/storage/optim_blob_stream.h"

#include "database/storage/db_file_io.h"
#include "database/storage/field_data_reader.h"
#include "database/storage/field_types.h"

namespace database::storage {

void TOptimBlobStream::SetSource(TDBFileIO* file_io, std::int32_t header_position,
                                 TFieldCoding coding) {
  file_io_ = file_io;
  header_position_ = header_position;
  coding_ = coding;
  loaded_ = false;
  // The content belonged to the record read before; a write made before the next load must
  // not be mixed with its bytes.
  content_.Clear();
}

void TOptimBlobStream::LazyLoad() {
  // A header position of 0 or no file reader means there is nothing to load; the stream then keeps
  // its current content, which is empty after SetSource.
  if (header_position_ == 0 || loaded_ || file_io_ == nullptr) {
    return;
  }
  loaded_ = true;
  content_.Clear();
  ReadFieldData(*file_io_, content_, header_position_, kBlobFieldWidth, TFieldForm::BlobArea,
                coding_);
  // Rewinds after the load so that the first Read starts at the value's first byte.
  content_.SetPosition(0);
}

std::size_t TOptimBlobStream::Read(void* buffer, std::size_t count) {
  LazyLoad();
  return content_.Read(buffer, count);
}

void TOptimBlobStream::Seek(std::size_t position) {
  LazyLoad();
  content_.SetPosition(position);
}

std::size_t TOptimBlobStream::Position() {
  LazyLoad();
  return content_.Position();
}

std::size_t TOptimBlobStream::Size() {
  LazyLoad();
  return content_.Size();
}

std::span<const std::uint8_t> TOptimBlobStream::Bytes() {
  LazyLoad();
  return content_.Bytes();
}

const crypto::TMemoryStream& TOptimBlobStream::Content() {
  LazyLoad();
  return content_;
}

void TOptimBlobStream::Write(const void* buffer, std::size_t count) {
  loaded_ = true;
  content_.Write(buffer, count);
}

void TOptimBlobStream::SetSize(std::size_t size) {
  loaded_ = true;
  content_.SetSize(size);
}

void TOptimBlobStream::Clear() {
  loaded_ = true;
  content_.Clear();
}

void TOptimBlobStream::Assign(std::span<const std::uint8_t> bytes) {
  loaded_ = true;
  content_.Assign(bytes);
}

}  // namespace database::storage
