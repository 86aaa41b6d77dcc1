// The crossing of the input window's text and caret between the control and the model.
#include <gtest/gtest.h>

#include "machine_window/qt/input_text.h"

namespace vorlux::gui {
namespace {

TEST(InputText, ControlPositionsBecomeByteOffsetsAndBack) {
  const struct {
    const char* Control;  // UTF-8 of the control's text (line feeds)
    int Position;         // UTF-16 units
    const char* Model;    // the model's text (CR LF)
    size_t Caret;         // bytes into the model's text
  } cases[] = {
      {"", 0, "", 0},
      {"12", 1, "12", 1},
      {"11\n22", 3, "11\r\n22", 4},        // one unit for the break, two bytes in the model
      {"11\n22", 2, "11\r\n22", 2},        // at the end of the first line
      {"\xC3\xA4" "5", 1, "\xC3\xA4" "5", 2},  // ä is two bytes
      {"\xF0\x9F\x98\x80x", 2, "\xF0\x9F\x98\x80x", 4},  // a pair of UTF-16 units, four bytes
      {"a\n\nb", 4, "a\r\n\r\nb", 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Control);
    const QString control = QString::fromUtf8(c.Control);
    const TModelInput in = ToModelInput(control, c.Position);
    EXPECT_EQ(in.Text, std::string(c.Control));  // line feeds stay: the model makes CR LF
    const TControlInput out = ToControlInput(c.Model, c.Caret);
    EXPECT_EQ(out.Text, control);
    EXPECT_EQ(out.Position, c.Position);
  }
  // Out of range or between the halves of a character: the nearest position before.
  EXPECT_EQ(ToModelInput(QStringLiteral("12"), 9).Caret, 2u);
  EXPECT_EQ(ToModelInput(QString::fromUtf8("\xF0\x9F\x98\x80"), 1).Caret, 0u);
  EXPECT_EQ(ToControlInput("\xC3\xA4", 1).Position, 0);
  EXPECT_EQ(ToControlInput("1\r\n2", 2).Position, 1);
  EXPECT_EQ(ToControlInput("1\r\n2", 2).Text, QStringLiteral("1\n2"));
}

}  // namespace
}  // namespace vorlux::gui
