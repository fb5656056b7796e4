// An exception that escapes an event handler is shown, and the program goes on.
#include <gtest/gtest.h>

#include <stdexcept>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include "app/main/ExceptionDisplay.h"
#include "app/program/AppValues.h"
#include "app/program/UnhandledException.h"
#include "tests/app/fakes/FakeServices.h"

namespace {

// Installs the display for one test and puts an empty handler in its place at the end, so that a
// later test does not inherit it.
class ScopedExceptionDisplay {
public:
  ScopedExceptionDisplay() { InstallExceptionDisplay(); }
  ~ScopedExceptionDisplay() { SetUnhandledExceptionHandler({}); }
};

// An object whose handler of user events throws, as a faulty slot or handler would.
class ThrowingReceiver : public QObject {
public:
  int delivered = 0;
  bool event(QEvent* event) override {
    // Events of other types go to the base class and are not counted, so they cannot use up the
    // one throw.
    if (event->type() != QEvent::User) return QObject::event(event);
    // Counted before the throw, so the failed delivery is included and two deliveries give 2.
    ++delivered;
    if (delivered == 1) throw std::runtime_error("Handler failed");
    return true;
  }
};

}  // namespace

TEST(ExceptionDisplay, AnExceptionThroughTheApplicationsDeliveryIsShownAndTheProgramGoesOn) {
  // Declared before the display, and so destroyed after it: the handler is gone before the fake
  // boxes are.
  testsupport::ScopedFakeMessageBoxes boxes;
  ScopedExceptionDisplay display;
  ThrowingReceiver receiver;
  // The guard around the application's own delivery, as the program's application object
  // delivers every event.
  const auto deliver = [&receiver] {
    // An event on the stack is enough, as notify() handles it before returning. A posted event
    // would have to be on the heap.
    QEvent event(QEvent::User);
    return DeliverGuarded([&] { return QCoreApplication::instance()->notify(&receiver, &event); });
  };
  // False stands for the exception caught on the way; the true of the second call is the
  // receiver's own result passed through.
  EXPECT_FALSE(deliver());
  EXPECT_TRUE(deliver()) << "the next event reaches the same object";
  EXPECT_EQ(receiver.delivered, 2);
  ASSERT_EQ(boxes.fake().Count(), 1u);
  EXPECT_EQ(boxes.fake().Calls()[0].text, u"Handler failed");
  EXPECT_EQ(boxes.fake().Calls()[0].type, 16);
}

TEST(ExceptionDisplay, AnEscapedExceptionIsShownAndTheNextEventIsDelivered) {
  testsupport::ScopedFakeMessageBoxes boxes;
  ScopedExceptionDisplay display;

  EXPECT_FALSE(DeliverGuarded([]() -> bool { throw std::runtime_error("[ID3v2_Tags::Read] Tag is damaged"); }));
  // An int is no std::exception and has no what(), so the display must fall back to its fixed
  // text.
  EXPECT_FALSE(DeliverGuarded([]() -> bool { throw 42; }));
  EXPECT_TRUE(DeliverGuarded([] { return true; }));

  const auto shown = boxes.fake().Calls();
  // Three guarded calls but two boxes, as the call that returned normally shows nothing.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, u"[ID3v2_Tags::Read] Tag is damaged");
  EXPECT_EQ(shown[0].caption, AppTitle());
  EXPECT_EQ(shown[0].type, 16);
  EXPECT_EQ(shown[1].text, UnknownExceptionText) << "an exception without a text";
}

TEST(ExceptionDisplay, AFailureOfATaskReachesTheSameDisplay) {
  testsupport::ScopedFakeMessageBoxes boxes;
  ScopedExceptionDisplay display;
  // make_exception_ptr packs the exception without throwing it here, so it reaches the handler
  // directly and not through DeliverGuarded.
  ReportUnhandledException(std::make_exception_ptr(std::runtime_error("General exception occurred")));
  ASSERT_EQ(boxes.fake().Count(), 1u);
  EXPECT_EQ(boxes.fake().Calls()[0].text, u"General exception occurred");
}
