/*
 * Checks how markup text becomes control state: the value parsers for numbers, rectangles, colours
 * and fractions, the per-class attribute tables, and SetAttribute on the base, label, progress,
 * edit and button controls. A recognised name changes the control directly. An unrecognised name
 * goes into a custom attribute store, which GetCustomAttribute reads back and which keeps the
 * first value set. Tables are searched from the most derived class down to its bases, so when two
 * classes define the same name, the subclass handles it. Control tables match names exactly, while
 * the window table ignores case.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "UiTestSupport.h"
#include "support/StderrCapture.h"
#include "uilib/ButtonUI.h"
#include "uilib/EditUI.h"
#include "uilib/LabelUI.h"
#include "uilib/ManagerUI.h"
#include "uilib/OptionUI.h"
#include "uilib/ProgressUI.h"
#include "uilib/ValueParsers.h"
#include "uilib/VerticalLayoutUI.h"
#include "utils/StringUtils.h"

namespace {

using namespace SkinUI;

TEST(ValueParsers, NumbersRectanglesAndColours)
{
    EXPECT_EQ(ParseRect(L"1,2,3,4"), (RECT{1, 2, 3, 4}));
    EXPECT_EQ(ParseRect(L"1 2;3x4"), (RECT{1, 2, 3, 4})); // one separator of any kind
    EXPECT_EQ(ParseRect(L"5"), (RECT{5, 0, 0, 0}));       // short values never read past the end
    EXPECT_EQ(ParseRect(L"-1,-2,3"), (RECT{-1, -2, 3, 0}));
    EXPECT_EQ(ParseSize(L"600,400"), (SIZE{600, 400}));
    EXPECT_EQ(ParseDecimal(L"99999999999"), kMaxMarkupNumber); // saturates
    EXPECT_EQ(ParseDecimal(L"-99999999999"), -kMaxMarkupNumber);
    // Leading blanks are skipped and reading stops at the first non-digit, so the trailing px is
    // ignored.
    EXPECT_EQ(ParseDecimal(L"  12px"), 12);
    EXPECT_EQ(ParseColor(L"#FF00FF00"), 0xFF00FF00u);
    EXPECT_EQ(ParseColor(L"0x80112233"), 0x80112233u);
    // Ten hex digits still give 0xFFFFFFFF rather than a wrapped value.
    EXPECT_EQ(ParseColor(L"FFFFFFFFFF"), 0xFFFFFFFFu);
    // Without the second argument, a leading blank makes the whole colour read as 0; passing true
    // skips the blanks first.
    EXPECT_EQ(ParseColor(L"  #FF000001"), 0u);
    EXPECT_EQ(ParseColor(L"  #FF000001", true), 0xFF000001u);
}

// One table row: an attribute name, a value to set, and whether the label is expected to leave no
// custom attribute behind.
struct NameCase {
    const wchar_t* name;
    const wchar_t* value;
    bool recognised;
};

// Lets gtest show the wide attribute name, converted to UTF-8, when a parameterised case fails.
void PrintTo(const NameCase& c, std::ostream* out)
{
    *out << Utils::WideToMultiByte(c.name, Utils::CP_UTF8);
}

class LabelAttributeNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(LabelAttributeNames, ExactNamesAreRecognisedOthersBecomeCustom)
{
    CLabelUI label;
    label.SetAttribute(GetParam().name, GetParam().value);
    // A recognised name is consumed, so the custom lookup stays null. A name that differs in case,
    // or only looks like a known one, is kept as custom. The anything row expects null only
    // because an empty value is never stored.
    EXPECT_EQ(label.GetCustomAttribute(GetParam().name) == nullptr, GetParam().recognised) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Table, LabelAttributeNames,
                         ::testing::Values(NameCase{L"textcolor", L"#FF000000", true},
                                           NameCase{L"Textcolor", L"#FF000000", false}, NameCase{L"text", L"a", true},
                                           NameCase{L"TEXT", L"a", false},
                                           NameCase{L"hotborercolor", L"#FF000000", false},
                                           NameCase{L"enabledeffect", L"true", true},
                                           NameCase{L"bkcolor1", L"#FF000000", true},
                                           NameCase{L"anything", L"", true})); // empty values are not stored

TEST(ControlAttributes, ValuesAndTheirRules)
{
    CControlUI c;
    c.SetAttribute(L"visible", L"True");
    EXPECT_FALSE(c.IsVisible()); // only the exact text true is true
    c.SetAttribute(L"minwidth", L"20");
    // A maximum below the current minimum is raised to it, so 10 becomes 20.
    c.SetAttribute(L"maxwidth", L"10");
    EXPECT_EQ(c.GetMaxWidth(), 20);
    // A negative width is clamped to 0.
    c.SetAttribute(L"width", L"-5");
    EXPECT_EQ(c.GetFixedWidth(), 0);
    // The <n> token becomes a CR LF line break.
    c.SetAttribute(L"tooltip", L"first<n>second");
    EXPECT_EQ(c.GetToolTip(), L"first\r\nsecond");
    // pos sets the fixed origin from left and top, and the fixed size from the differences: 110 -
    // 10 = 100 and 70 - 20 = 50. It does not make the control floating.
    c.SetAttribute(L"pos", L"10,20,110,70");
    EXPECT_EQ(c.GetFixedXY(), (SIZE{10, 20}));
    EXPECT_EQ(c.GetFixedWidth(), 100);
    EXPECT_EQ(c.GetFixedHeight(), 50);
    EXPECT_FALSE(c.IsFloat());
    // A float value of four fractions both turns floating on and stores the fractions in left,
    // top, right, bottom order.
    c.SetAttribute(L"float", L"0.5,0,1,0.25");
    EXPECT_TRUE(c.IsFloat());
    EXPECT_DOUBLE_EQ(c.GetFloatFractions().left, 0.5);
    EXPECT_DOUBLE_EQ(c.GetFloatFractions().bottom, 0.25);
    // Only the first character of the value becomes the shortcut.
    c.SetAttribute(L"shortcut", L"Xyz");
    EXPECT_EQ(c.GetShortcut(), L'X');
    // The tag is read as a signed number, so -3 survives the round trip through the tag value.
    c.SetAttribute(L"tag", L"-3");
    EXPECT_EQ(static_cast<intptr_t>(c.GetTag()), -3);
    c.SetAttribute(L"mycustom", L"one");
    // A second value for the same custom name is ignored; the first one stays.
    c.SetAttribute(L"mycustom", L"two");
    EXPECT_EQ(*c.GetCustomAttribute(L"mycustom"), L"one");
    c.SetAttribute(L"bordersize", L"0,1,0,0");
    EXPECT_EQ(c.GetBorderSize(), (RECT{0, 1, 0, 0}));
    // A single number sets all four sides, unlike ParseRect, which would give {2, 0, 0, 0}.
    c.SetAttribute(L"bordersize", L"2");
    EXPECT_EQ(c.GetBorderSize(), (RECT{2, 2, 2, 2}));
}

TEST(ControlAttributes, AttributeListsNeedTheExactShape)
{
    CControlUI c;
    // The list form is name="value" pairs joined by single blanks, each applied through
    // SetAttribute.
    c.ApplyAttributeText(L"name=\"a\" text=\"b c\" userdata=\"d\"");
    EXPECT_EQ(c.GetName(), L"a");
    EXPECT_EQ(c.GetText(), L"b c");
    EXPECT_EQ(c.GetUserData(), L"d");

    CControlUI twoBlanks;
    twoBlanks.ApplyAttributeText(L"name=\"a\"  text=\"b\"");
    EXPECT_EQ(twoBlanks.GetName(), L"a");
    EXPECT_EQ(twoBlanks.GetText(), L""); // a second blank ends the list

    CControlUI broken;
    // Single quotes do not count as a value, so parsing stops at once and not even name is
    // applied.
    broken.ApplyAttributeText(L"name='a' text=\"b\"");
    EXPECT_EQ(broken.GetName(), L"");
    // A value with no closing quote is dropped, so text keeps its earlier empty value.
    broken.ApplyAttributeText(L"text=\"unterminated");
    EXPECT_EQ(broken.GetText(), L"");
}

TEST(ControlAttributes, EachTagListsItsOwnNamesBeforeItsBases)
{
    // Names() lists every table entry in search order as pairs of name and matching rule.
    const auto names = COptionUI::Attributes().Names();
    const auto at = [&](std::wstring_view name) {
        // Index of the first entry with this name; a missing name fails the expectation.
        const auto it = std::find_if(names.begin(), names.end(), [&](const auto& n) { return n.first == name; });
        EXPECT_NE(it, names.end()) << Utils::WideToMultiByte(std::wstring(name), Utils::CP_UTF8);
        return it - names.begin();
    };
    // Option, Button, Label, Control: the first table that knows a name handles it.
    EXPECT_LT(at(L"group"), at(L"normalimage"));
    EXPECT_LT(at(L"normalimage"), at(L"align"));
    EXPECT_LT(at(L"align"), at(L"pos"));
    // foreimage is listed twice, once by the option's table and once by the button's.
    EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const auto& n) { return n.first == L"foreimage"; }), 2);
    EXPECT_TRUE(std::all_of(names.begin(), names.end(), [](const auto& n) { return n.second == NameRule::Exact; }));

    COptionUI option;
    option.SetAttribute(L"foreimage", L"option.png");
    EXPECT_EQ(option.GetForeImage(), L""); // the option's own fore image, not the button's

    // Attributes of the root Window tag are matched regardless of case, unlike every control table
    // above.
    const auto window = CManagerUI::WindowAttributes().Names();
    EXPECT_TRUE(
        std::all_of(window.begin(), window.end(), [](const auto& n) { return n.second == NameRule::IgnoreCase; }));
}

TEST(ControlAttributes, ColourAdjustmentIsRefusedInTheLog)
{
    CControlUI control;
    control.SetName(L"tinted");
    // Each capture collects what is written to stderr while it is alive.
    testing_support::StderrCapture off;
    // colorhsl set to false is silently accepted; true logs a refusal naming the control, and
    // neither value is kept as a custom attribute.
    control.SetAttribute(L"colorhsl", L"false");
    EXPECT_EQ(off.Text(), "");
    testing_support::StderrCapture on;
    control.SetAttribute(L"colorhsl", L"true");
    const std::string log = on.Text();
    EXPECT_NE(log.find("colorhsl is not supported"), std::string::npos) << log;
    EXPECT_NE(log.find("tinted"), std::string::npos) << log;
    EXPECT_EQ(control.GetCustomAttribute(L"colorhsl"), nullptr);
}

TEST(ControlAttributes, SetPosNormalisesInvertedRectangles)
{
    CControlUI c;
    // Right and bottom below left and top are raised to meet them, giving an empty rectangle at
    // 50, 60.
    c.SetPos(RECT{50, 60, 10, 20});
    EXPECT_EQ(c.GetPos(), (RECT{50, 60, 50, 60}));
}

TEST(ControlAttributes, StandardControlAttributes)
{
    CLabelUI label;
    // Both words are recognised, and the result keeps only DT_CENTER, so center displaces left.
    label.SetAttribute(L"align", L"left center");
    EXPECT_EQ(label.GetTextStyle() & (DT_LEFT | DT_CENTER | DT_RIGHT), DT_CENTER);
    label.SetAttribute(L"valign", L"center");
    EXPECT_EQ(label.GetTextStyle() & (DT_VCENTER | DT_BOTTOM), DT_VCENTER); // "center" matches nothing
    label.SetAttribute(L"valign", L"bottom");
    EXPECT_EQ(label.GetTextStyle() & (DT_VCENTER | DT_BOTTOM), DT_BOTTOM);
    // multiline clears DT_SINGLELINE and sets DT_WORDBREAK.
    label.SetAttribute(L"multiline", L"true");
    EXPECT_EQ(label.GetTextStyle() & (DT_SINGLELINE | DT_WORDBREAK), DT_WORDBREAK);
    label.SetAttribute(L"endellipsis", L"true");
    EXPECT_NE(label.GetTextStyle() & DT_END_ELLIPSIS, 0u);

    CProgressUI progress;
    // A progress bar starts with a fixed height of 12.
    EXPECT_EQ(progress.GetFixedHeight(), 12);
    // The progress tables do not recognise horizontal, so the value is kept as custom and the bar
    // stays horizontal.
    progress.SetAttribute(L"horizontal", L"false");
    progress.SetAttribute(L"isstretchfore", L"false");
    EXPECT_TRUE(progress.IsHorizontal());
    EXPECT_NE(progress.GetCustomAttribute(L"horizontal"), nullptr);
    // The value is clamped to the maximum, which is 100 here.
    progress.SetAttribute(L"value", L"150");
    EXPECT_EQ(progress.GetValue(), 100);

    CEditUI edit;
    // An edit starts with a padding of 4 and 3 pixels and an opaque white background.
    EXPECT_EQ(edit.GetTextPadding(), (RECT{4, 3, 4, 3}));
    EXPECT_EQ(edit.GetBkColor(), 0xFFFFFFFFu);
    edit.SetAttribute(L"maxchar", L"20");
    edit.SetAttribute(L"password", L"true");
    EXPECT_EQ(edit.GetMaxChar(), 20);
    EXPECT_TRUE(edit.IsPasswordMode());

    CButtonUI button;
    // A button starts as single-line text centred both ways.
    EXPECT_EQ(button.GetTextStyle(), DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    button.SetAttribute(L"hottextcolor", L"#FF010203");
    EXPECT_EQ(button.GetHotTextColor(), 0xFF010203u);
}

} // namespace

namespace {

// Judging by the expected arrays, a field that is not a number reads as 0, and the one character
// after each field is skipped as its separator. In 1,x,3,4 the x and the comma after it each end a
// zero field, so 3 lands third and 4 falls past the four slots.
TEST(ValueParsers, FractionsAreReadAlike)
{
    using SkinUI::ParseFractions;
    EXPECT_EQ(ParseFractions(L"0.5,0,1,0.25"), (std::array<double, 4>{0.5, 0, 1, 0.25}));
    EXPECT_EQ(ParseFractions(L" +0.5 , -1e-1"), (std::array<double, 4>{0.5, 0, -0.1, 0}));
    EXPECT_EQ(ParseFractions(L"1,x,3,4"), (std::array<double, 4>{1, 0, 0, 3}));
    // An empty string yields four zeros.
    EXPECT_EQ(ParseFractions(L""), (std::array<double, 4>{}));
}

} // namespace
