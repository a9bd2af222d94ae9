// Store statuses.
#include "store/store_status.h"

#include "platform/dos_file.h"

namespace folix {

StoreStatus FailureStatus(const FatalReport& report) {
  StoreStatus status(report.code < 1000 ? StoreOutcome::kIoError : StoreOutcome::kDamaged);
  status.code = report.code;
  status.file_name = report.file_name;
  status.record = report.record;
  // The reason is asked for only after a short write; for other codes `detail` stays empty.
  if (report.code == kIoShortWrite) status.detail = WriteFailureReason();
  return status;
}

std::string FailureText(const StoreStatus& status) {
  if (!status.Failed()) return std::string();
  std::string text = "Error " + std::to_string(status.code);
  const std::string why = EngineErrorText(status.code);
  if (!why.empty()) text += ": " + why;
  // `detail` brings its own leading blank, so it is joined without one: a full disk ends the text
  // in " (disk full) (file A.DAT, record 3)".
  return text + status.detail + " (file " + status.file_name + ", record " + std::to_string(status.record) + ")";
}

}  // namespace folix
