// Appending a session record to a history file without ever damaging it.
#include "history/session_writer.h"

#include <string>

#include "platform/little_endian.h"

namespace horax {
namespace {

AppendResult Failed(AppendFailure failure, DosError error, bool created) {
  AppendResult result;
  result.failure = failure;
  result.error = error;
  result.created = created;
  return result;
}

}  // namespace

SessionRecord MakeSessionRecord(const Session& session) {
  SessionRecord record;
  unsigned char* r = record.bytes.data();
  const NodeAddress& address = session.address;
  EncodeFixed16(r, address.zone);
  EncodeFixed16(r + 2, address.net);
  EncodeFixed16(r + 4, address.node);
  EncodeFixed16(r + 6, address.point);
  EncodeFixed32(r + kSessionDurationOffset,
                static_cast<std::uint32_t>(session.seconds));
  EncodeFixed16(r + kSessionFlagsOffset,
                session.direction == SessionDirection::kInbound
                    ? kInboundFlags
                    : kOutboundFlags);
  return record;
}

AppendResult AppendSession(FileSystem& files, std::string_view name,
                           const SessionRecord& record) {
  ScopedFile file(files);
  bool created = false;
  DosError error = files.Open(name, OpenMode::kReadWrite, file.out());
  if (error == kFileNotFound) {
    error = files.Open(name, OpenMode::kCreateNew, file.out());
    created = error == kOk;
    // Made by someone else in between: use it as it stands.
    if (error == kFileExists) {
      error = files.Open(name, OpenMode::kReadWrite, file.out());
    }
  }
  if (error != kOk) return Failed(AppendFailure::kOpen, error, false);

  // A file this call made is taken away again on any failure; an existing
  // one is cut back to its old size.
  auto undo = [&](AppendFailure failure, DosError e, std::uint64_t size) {
    if (files.Seek(file.get(), size) == kOk) {
      IgnoreError(files.Truncate(file.get()));
    }
    IgnoreError(file.Close());
    if (created) IgnoreError(files.Erase(name));
    return Failed(failure, e, false);
  };

  std::uint64_t size = 0;
  if (error = files.Size(file.get(), &size); error != kOk) {
    if (created) return undo(AppendFailure::kRead, error, 0);
    return Failed(AppendFailure::kRead, error, false);
  }
  std::string data;
  if (size == 0) {
    unsigned char marker[kHistoryMarkerSize];
    EncodeFixed16(marker, kHistoryMarker);
    data.assign(reinterpret_cast<const char*>(marker), sizeof marker);
  } else {
    unsigned char marker[kHistoryMarkerSize] = {};
    error = ReadExactly(files, file.get(), marker, sizeof marker);
    if (error != kOk && error != kReadPastEnd) {
      return Failed(AppendFailure::kRead, error, false);
    }
    if (error == kReadPastEnd || DecodeFixed16(marker) != kHistoryMarker) {
      return Failed(AppendFailure::kBadMarker, kOk, false);
    }
  }
  data.append(reinterpret_cast<const char*>(record.bytes.data()),
              record.bytes.size());

  error = files.Seek(file.get(), size);
  if (error == kOk) error = files.Write(file.get(), data);
  if (error != kOk) return undo(AppendFailure::kWrite, error, size);
  if (error = file.Close(); error != kOk) {
    // The descriptor is gone; whether the record reached the disk is unknown.
    return Failed(AppendFailure::kClose, error, created);
  }
  AppendResult result;
  result.created = created;
  return result;
}

}  // namespace horax
