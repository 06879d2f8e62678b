// The notice of the client service: a record of fields separated by "|", compared with what the
// player dismissed and laid out in the pop-up.
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz_input.h"
#include "rules/notice/notice_record.h"

using namespace ylcs;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const LocalDate today{static_cast<int>(input.Word() % 3000), input.Byte() % 14, input.Byte() % 33};
  const std::string stored_info(input.Text());
  const std::string stored_enable(input.Text());
  const std::string text(input.Rest());

  if (const auto record = ParseNoticeRecord(text)) {
    IsNoticeExpired(record->expiry, today);
    fuzz::Require(NoticeShowings(*record) >= 1);
    const NoticeLayout layout = ChooseNoticeLayout(*record);
    const std::string body = NoticeBodyText(record->text, layout);
    fuzz::Require(body.ends_with("..."));
    PlaceNoticeLabels(layout, static_cast<int>(input.Byte()) * 4, 300);
  }
  // What is stored of a notice that can be shown makes the same notice count as dismissed.
  if (ParseNoticeRecord(text)) fuzz::Require(IsNoticeDismissed(text, PopInfoToStore(text), "0"));

  const NoticeDecision decision = DecideNotice(text, stored_info, stored_enable, today);
  if (decision.show) fuzz::Require(ParseNoticeRecord(text).has_value());
  DecideNotice(std::nullopt, stored_info, stored_enable, today);
  return 0;
}
