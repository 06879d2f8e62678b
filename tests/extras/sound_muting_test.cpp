// Muting a game page, heard rather than assumed: the stand-in service's tone page plays into a
// PulseAudio null sink of the test's own, which is recorded and measured.

#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <algorithm>

#include <chrono>
#include <memory>
#include <string>

#include "desktop_driver.h"
#include "null_sink_audio.h"
#include "platform/web_view.h"
#include "stand_in_service.h"
#include "temp_home.h"

namespace ylcs {
namespace {

using namespace std::chrono_literals;
using testing::NullSinkAudio;
using testing::WaitFor;

constexpr double kAudible = 0.02;  // the tone plays at 0.4 and 0.5 of full scale
constexpr double kSilent = 0.002;  // a null sink left alone records zeros

class SoundMutingTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!audio_.up()) GTEST_SKIP() << "PulseAudio could not be started: " << audio_.log();
    // The web process, started with the first view, plays into the test's own server.
    g_setenv("PULSE_SERVER", audio_.address().c_str(), TRUE);
    g_setenv("PULSE_SINK", NullSinkAudio::kSink, TRUE);
    if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display";
    ASSERT_GT(service_.port(), 0);
    WebViewOptions options;
    options.autoplay = true;
    view_ = std::make_unique<WebView>(options, WebViewCallbacks{});
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window_), 320, 200);
    gtk_container_add(GTK_CONTAINER(window_), view_->widget());
    gtk_widget_show_all(window_);
  }
  void TearDown() override {
    if (window_) gtk_widget_destroy(window_);
    view_.reset();
  }

  // The RMS level of a second of the recording starting `from` milliseconds after a mark.
  double SecondAfter(long mark, long from) { return audio_.Rms(mark + from, mark + from + 1000); }

  testing::TempHome home_;
  NullSinkAudio audio_;
  testing::StandInService service_;
  std::unique_ptr<WebView> view_;
  GtkWidget* window_ = nullptr;
};

TEST_P(SoundMutingTest, PageIsSilentFrom700MsAfterMutingAndAudibleAgainAfterUnmuting) {
  ASSERT_TRUE(audio_.StartRecording());
  ASSERT_TRUE(WaitFor([&] { return audio_.RecordedMs() > 0; })) << "parec records nothing";
  view_->Load(service_.Url(std::string("/game/tone.html?source=") + GetParam()));
  ASSERT_TRUE(WaitFor([&] { return view_->title() == "云岭试音 · 播放中"; }, 30s))
      << "the tone page did not start playing: " << view_->title();
  const long playing_at = audio_.RecordedMs();
  ASSERT_TRUE(WaitFor([&] { return audio_.RecordedMs() > playing_at + 1500; }));

  const long muted_at = audio_.RecordedMs();
  view_->SetMuted(true);
  ASSERT_TRUE(WaitFor([&] { return audio_.RecordedMs() > muted_at + 2000; }));
  const long unmuted_at = audio_.RecordedMs();
  view_->SetMuted(false);
  ASSERT_TRUE(WaitFor([&] { return audio_.RecordedMs() > unmuted_at + 5000; }, 20s));

  const double before = SecondAfter(muted_at, -1000);
  const double muted = SecondAfter(muted_at, 700);
  // Only the silence has a bound; a media pipeline may take a moment longer to play again on a
  // loaded machine (seconds under the sanitizers), so the sound is looked for in the third to
  // fifth second after unmuting.
  const double after =
      std::max({SecondAfter(unmuted_at, 2000), SecondAfter(unmuted_at, 3000), SecondAfter(unmuted_at, 4000)});
  RecordProperty("rms_before", std::to_string(before));
  RecordProperty("rms_muted", std::to_string(muted));
  RecordProperty("rms_after", std::to_string(after));
  SCOPED_TRACE("recorded " + std::to_string(audio_.RecordedMs()) + " ms, muted at " +
               std::to_string(muted_at) + " ms, unmuted at " + std::to_string(unmuted_at) + " ms");
  EXPECT_GT(before, kAudible) << "not heard before muting";
  EXPECT_GE(muted, 0.0);
  EXPECT_LT(muted, kSilent) << "heard 700 ms after muting";
  EXPECT_GT(after, kAudible) << "not heard after unmuting";
}

INSTANTIATE_TEST_SUITE_P(EachSoundSource, SoundMutingTest, ::testing::Values("webaudio", "audio"));

}  // namespace
}  // namespace ylcs
