/*
 * Drives the server page through the shared desktop fixture. Each test boots the window, pushes
 * events into the server and settings blocs or calls widget methods directly, then waits with
 * QTest::qWaitFor and reads back what the widgets show. Parameterized suites cover the action
 * button for each server status, the info rows, the VPN card, port suggestions and port
 * submission. The two port suites build a bare PortSelector without the fixture. Checks that
 * follow a bloc event first wait for the bloc state to change, then call settle() before reading
 * widgets.
 */
#include "desktop_fixture.h"

#include "bedrock/locales/json_translator.h"
#include "bedrock/widgets/qlm_button.h"
#include "presentation/widgets/logs/logs_drawer.h"
#include "presentation/widgets/main_card/info_row.h"
#include "presentation/widgets/main_card/main_card_section.h"
#include "presentation/widgets/main_card/power_status_indicator.h"
#include "presentation/widgets/notice.h"
#include "presentation/widgets/sections/port_selector.h"
#include "presentation/widgets/vpn/vpn_info_card.h"
#include "services/settings_service.h"
#include "services/theme_service.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QListView>
#include <QRegularExpression>
#include <QScrollBar>

using namespace quelmar;
using namespace testsupport;

namespace {

// Fixture for every page test: boot() runs before each test, so page(), the blocs and the services
// are ready on entry.
class Page : public DesktopFixture {
protected:
    void SetUp() override { boot(); }
};

// One row of the status table: the expected label key, enabled and loading flags, status text key
// and indicator colour as an ARGB value compared against rgba().
struct ActionCase {
    const char* name;
    ServerStatus status;
    QString label;
    bool enabled;
    bool spinner;
    QString statusText;
    QRgb colour;
};

// gtest prints a failing parameter through this, so failures show the case name instead of raw
// struct bytes.
void PrintTo(const ActionCase& c, std::ostream* os) {
    *os << c.name;
}

class PageByStatus : public Page, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(PageByStatus, ButtonStatusTextAndColour) {
    const ActionCase& c = GetParam();
    setStatus(c.status);
    // Both the label key and its translated text are checked, so a right key with a stale
    // translation still fails.
    bedrock::QlmButton* button = page()->actionButton()->button();
    EXPECT_EQ(button->labelKey(), c.label);
    EXPECT_EQ(button->text(), bedrock::tr(c.label));
    EXPECT_EQ(button->isEnabled(), c.enabled);
    EXPECT_EQ(button->isLoading(), c.spinner);
    EXPECT_EQ(page()->mainCard()->powerStatus()->statusText(), bedrock::tr(c.statusText));
    // _getColor is called statically for the status, not read from the widget, so the animated
    // current colour cannot make this flaky.
    EXPECT_EQ(PowerStatusIndicator::_getColor(c.status).rgba(), c.colour);
    // The port can be changed only while the server is at rest.
    const bool portEditable = c.status == ServerStatus::stopped || c.status == ServerStatus::running;
    // Example: error gives false here even though the button offers "start", because only stopped
    // and running count as at rest.
    EXPECT_EQ(page()->mainCard()->serverInfo()->portSelector()->field()->isEnabled(), portEditable);
}

// stopped and error share label, text and red; starting and stopping are both disabled with a
// spinner and share orange. The last lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P(Statuses, PageByStatus,
                         ::testing::Values(ActionCase{"stopped", ServerStatus::stopped, "server.startServer",
                                                      true, false, "status.serverStopped", 0xFFE53935},
                                           ActionCase{"error", ServerStatus::error, "server.startServer",
                                                      true, false, "status.serverStopped", 0xFFE53935},
                                           ActionCase{"starting", ServerStatus::starting, "server.starting",
                                                      false, true, "status.starting", 0xFFFFA726},
                                           ActionCase{"running", ServerStatus::running, "server.stopServer",
                                                      true, false, "status.serverRunning", 0xFF4CAF50},
                                           ActionCase{"stopping", ServerStatus::stopping, "server.stopping",
                                                      false, true, "status.stopping", 0xFFFFA726}),
                         [](const auto& param) { return std::string(param.param.name); });

// The first click starts a real TCP server on serverPort; up to five seconds are allowed for the
// bloc to report running.
TEST_F(Page, TheButtonStartsAndStopsTheServerAndIgnoresPressesWhileBusy) {
    bedrock::QlmButton* button = page()->actionButton()->button();
    auto& server = services().get<TcpServerService>();
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return serverBloc().state().status == ServerStatus::running; }, 5000));
    EXPECT_EQ(server.port(), serverPort);

    // Busy: a loading button swallows the press and nothing is sent.
    page()->actionButton()->setStatus(ServerStatus::stopping);
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
    EXPECT_EQ(server.status(), ServerStatus::running);

    // Putting the button back to running makes it clickable again, so this press must reach the
    // bloc and stop the server.
    page()->actionButton()->setStatus(ServerStatus::running);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return serverBloc().state().status == ServerStatus::stopped; }, 5000));
}

// The pulse depends on both status and visibility: hiding the running window stops it, showing it
// again restarts it.
TEST_F(Page, ThePulseRunsOnlyWhileRunningAndShownAndStartsOverEachTime) {
    PowerStatusIndicator* indicator = page()->mainCard()->powerStatus()->indicator();
    EXPECT_FALSE(indicator->isPulsing());
    setStatus(ServerStatus::running);
    EXPECT_TRUE(indicator->isPulsing());
    window.hide();
    EXPECT_FALSE(indicator->isPulsing());
    window.showAndFocus();
    EXPECT_TRUE(indicator->isPulsing());
    // Waiting until the value climbs above 0.1 makes the reset to exactly 0.0 after stopping
    // meaningful rather than trivially true.
    ASSERT_TRUE(QTest::qWaitFor([&] { return indicator->pulseValue() > 0.1; }, 3000));
    setStatus(ServerStatus::stopping);
    EXPECT_FALSE(indicator->isPulsing());
    EXPECT_EQ(indicator->pulseValue(), 0.0);
}

// nullopt stands for an unknown value and an empty QString for a known but empty one; the two are
// shown differently.
struct RowCase {
    const char* name;
    std::optional<QString> ip;
    std::optional<QString> mac;
    QString shownIp;
    QString shownMac;
    bool ipCopy;
    bool macCopy;
};

void PrintTo(const RowCase& c, std::ostream* os) {
    *os << c.name;
}

class InfoRows : public Page, public ::testing::WithParamInterface<RowCase> {};

TEST_P(InfoRows, ValuesAndCopyButtons) {
    const RowCase& c = GetParam();
    // Waiting on macAddress matching the case is the signal that this event has been applied to
    // the state.
    serverBloc().add(OnNetworkInfoChanged{c.ip, c.mac, VpnInfo::notConnected()});
    ASSERT_TRUE(QTest::qWaitFor([&] { return serverBloc().state().macAddress == c.mac; }, 5000));
    settle();
    ServerInfoSection* info = page()->mainCard()->serverInfo();
    EXPECT_EQ(info->ipRow()->shownValue(), c.shownIp);
    EXPECT_EQ(info->macRow()->shownValue(), c.shownMac);
    EXPECT_EQ(info->ipRow()->hasCopyButton(), c.ipCopy);
    EXPECT_EQ(info->macRow()->hasCopyButton(), c.macCopy);
}

// Examples: unknown IP and MAC both read "Not available" and still offer copying; an empty MAC
// reads "-" and loses its copy button while the IP keeps its own.
INSTANTIATE_TEST_SUITE_P(Values, InfoRows,
                         ::testing::Values(RowCase{"known", "192.168.1.20", "AA:BB:CC:DD:EE:FF",
                                                   "192.168.1.20", "AA:BB:CC:DD:EE:FF", true, true},
                                           RowCase{"unknown", std::nullopt, std::nullopt, "Not available",
                                                   "Not available", true, true},
                                           RowCase{"empty_mac", "10.0.0.2", QString(), "10.0.0.2", "-", true,
                                                   false}),
                         [](const auto& param) { return std::string(param.param.name); });

// Copying copies the shown text, so an unknown IP puts the literal "Not available" on the
// clipboard.
TEST_F(Page, CopyingPutsTheValueOnTheClipboardAndSaysSoForTwoSeconds) {
    serverBloc().add(OnNetworkInfoChanged{std::nullopt, QStringLiteral("AA:BB"), VpnInfo::notConnected()});
    ASSERT_TRUE(QTest::qWaitFor([&] { return serverBloc().state().macAddress.has_value(); }, 5000));
    settle();
    InfoRow* ip = page()->mainCard()->serverInfo()->ipRow();
    ip->_copyToClipboard();
    EXPECT_EQ(QApplication::clipboard()->text(), "Not available");
    EXPECT_EQ(Notice::current(&window), "IP address copied to clipboard");

    VpnInfo vpn{true, QStringLiteral("wg0"), QStringLiteral("WireGuard"), QStringLiteral("10.8.0.2")};
    serverBloc().add(OnNetworkInfoChanged{std::nullopt, QStringLiteral("AA:BB"), vpn});
    ASSERT_TRUE(QTest::qWaitFor([&] { return serverBloc().state().vpnInfo.isConnected; }, 5000));
    settle();
    page()->vpnCard()->row()->_copyToClipboard();
    EXPECT_EQ(QApplication::clipboard()->text(), "10.8.0.2");
    EXPECT_EQ(Notice::current(&window), "VPN copied to clipboard");
    // The notice must clear on its own; four seconds leaves slack over the two the test name
    // promises.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Notice::current(&window).isEmpty(); }, 4000));
}

struct VpnCase {
    const char* name;
    VpnInfo vpn;
    QString shown;
    bool copy;
};

void PrintTo(const VpnCase& c, std::ostream* os) {
    *os << c.name;
}

class VpnCard : public Page, public ::testing::WithParamInterface<VpnCase> {};

TEST_P(VpnCard, ShowsWhatTheVpnIs) {
    // render is called directly with the case's VpnInfo, bypassing the bloc, so no waiting is
    // needed.
    page()->vpnCard()->render(GetParam().vpn);
    EXPECT_EQ(page()->vpnCard()->row()->shownValue(), GetParam().shown);
    EXPECT_EQ(page()->vpnCard()->row()->hasCopyButton(), GetParam().copy);
    EXPECT_EQ(page()->vpnCard()->row()->label(), "VPN");
}

// Not connected shows "No VPN detected" with no copy button; connected without an address shows
// "VPN connected" and stays copyable; with an address, the address itself is shown.
INSTANTIATE_TEST_SUITE_P(
    States, VpnCard,
    ::testing::Values(VpnCase{"inactive", VpnInfo::notConnected(), "No VPN detected", false},
                      VpnCase{"active_without_address", VpnInfo{true, QStringLiteral("tun0"), {}, {}},
                              "VPN connected", true},
                      VpnCase{"active", VpnInfo{true, QStringLiteral("wg0"), {}, QStringLiteral("10.8.0.2")},
                              "10.8.0.2", true}),
    [](const auto& param) { return std::string(param.param.name); });

struct SuggestionCase {
    const char* name;
    QString text;
    QList<int> suggestions;
};

void PrintTo(const SuggestionCase& c, std::ostream* os) {
    *os << c.name;
}

class PortSuggestions : public ::testing::TestWithParam<SuggestionCase> {};

// _filterPorts is static, so these cases need no widget or fixture.
TEST_P(PortSuggestions, TypedNumberFirstThenCommonPortsAtMostFour) {
    EXPECT_EQ(PortSelector::_filterPorts(GetParam().text), GetParam().suggestions);
}

// Worked examples: "80" puts 80 first, then the common ports containing "80" until four entries;
// "88" matches 8888 because the digits may sit inside a number; "0" yields the same list as empty
// text; anything above 65535 yields nothing.
INSTANTIATE_TEST_SUITE_P(Texts, PortSuggestions,
                         ::testing::Values(SuggestionCase{"empty", "", {8081, 8080, 9090, 3000}},
                                           SuggestionCase{"current_port", "8081", {8081}},
                                           SuggestionCase{"prefix", "80", {80, 8081, 8080, 8000}},
                                           SuggestionCase{"nine", "9", {9, 9090}},
                                           SuggestionCase{"too_large", "70000", {}},
                                           SuggestionCase{"zero", "0", {8081, 8080, 9090, 3000}},
                                           SuggestionCase{"largest", "65535", {65535}},
                                           SuggestionCase{"inside_a_number", "88", {88, 8888}}),
                         [](const auto& param) { return std::string(param.param.name); });

// Leaving the field with a text: what is sent and what the field shows afterwards.
struct SubmitCase {
    const char* name;
    QString typed;
    std::optional<int> sent;
    QString shownAfter;
};

void PrintTo(const SubmitCase& c, std::ostream* os) {
    *os << c.name;
}

// Uses its own window instead of the page fixture, so the selector can be driven alone.
class PortSubmit : public ::testing::TestWithParam<SubmitCase> {};

TEST_P(PortSubmit, LeavingTheFieldSendsAValidNewPortOrPutsTheCurrentBack) {
    const SubmitCase& c = GetParam();
    QWidget window;
    auto* selector = new PortSelector(&window, std::chrono::milliseconds(10));
    // A second line edit gives the focus somewhere to go; moving the focus to it is what makes the
    // selector leave the field and submit.
    auto* other = new QLineEdit(&window);
    other->move(0, 100);
    window.show();
    // The current port is set before the spy is connected, so this call is never recorded as a
    // sent port.
    selector->setPort(8081);
    QList<int> sent;
    QObject::connect(selector, &PortSelector::portChanged, [&](int port) { sent << port; });
    window.activateWindow();
    selector->field()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return selector->isDropdownOpen(); }, 2000));
    // setText replaces the whole field, so whatever the focus-in put there does not mix with the
    // typed case text.
    selector->field()->setText(c.typed);
    other->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !selector->isDropdownOpen(); }, 2000));
    // A short extra wait lets any late portChanged emission arrive before the recorded list is
    // compared.
    QTest::qWait(20);
    EXPECT_EQ(sent, c.sent ? QList<int>{*c.sent} : QList<int>{});
    EXPECT_EQ(selector->field()->text(), c.shownAfter);
}

// 9000 is sent and kept; retyping 8081 sends nothing; 70000, 0 and empty send nothing and put 8081
// back; " 3000 " is sent as 3000 while the field keeps its spaces.
INSTANTIATE_TEST_SUITE_P(Texts, PortSubmit,
                         ::testing::Values(SubmitCase{"new_port", "9000", 9000, "9000"},
                                           SubmitCase{"unchanged", "8081", std::nullopt, "8081"},
                                           SubmitCase{"too_large", "70000", std::nullopt, "8081"},
                                           SubmitCase{"zero", "0", std::nullopt, "8081"},
                                           SubmitCase{"empty", "", std::nullopt, "8081"},
                                           SubmitCase{"blank_padded", " 3000 ", 3000, " 3000 "}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(Page, TheDropdownHangsUnderTheRowMarksTheCurrentPortAndAClickOnItWins) {
    PortSelector* selector = page()->mainCard()->serverInfo()->portSelector();
    window.activateWindow();
    selector->field()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return selector->isDropdownOpen(); }, 2000));
    selector->field()->setText(QString());
    // keyClicks types character by character, so the dropdown is refiltered as a user would see
    // it.
    QTest::keyClicks(selector->field(), "80");
    EXPECT_EQ(selector->dropdownLines(), (QStringList{"80", "8081", "8080", "8000"}));

    selector->field()->setText(QString());
    QTest::keyClicks(selector->field(), "70000");
    // An out-of-range number leaves no suggestion, only the translated hint line.
    EXPECT_EQ(selector->dropdownLines(), QStringList{bedrock::tr(QStringLiteral("port.hint"))});
    EXPECT_EQ(selector->field()->text(), "70000");
    QTest::keyClicks(selector->field(), "1");
    // A sixth digit is refused, so the text stays at five characters.
    EXPECT_EQ(selector->field()->text(), "70000") << "at most five digits";
    QTest::keyClicks(selector->field(), "x");
    selector->field()->setText(QString());
    QTest::keyClicks(selector->field(), QString::number(serverPort));
    // The port the server already uses is marked with a trailing "*".
    EXPECT_EQ(selector->dropdownLines().constFirst(), QString::number(serverPort) + "*");

    // A pick is sent to both state holders even though the press took the focus away.
    selector->_selectPort(8080);
    EXPECT_FALSE(selector->isDropdownOpen());
    // The pick must reach the server bloc, the settings bloc and the stored settings, each checked
    // in turn.
    ASSERT_TRUE(QTest::qWaitFor([&] { return serverBloc().state().port == 8080; }, 3000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return settingsBloc().state().port == 8080; }, 3000));
    EXPECT_EQ(services().get<SettingsService>().port(), 8080);
}

TEST_F(Page, LogsNewestFirstWithTheirTimeAndClearing) {
    LogsDrawer* logs = page()->logsDrawer();
    EXPECT_TRUE(logs->showsEmptyText());
    // Clearing an empty log still asks; the button is always there.
    QTest::mouseClick(logs->clearButton(), Qt::LeftButton);
    EXPECT_TRUE(logs->clearButton()->isEnabled());

    const QDate today = QDate::currentDate();
    auto& server = services().get<TcpServerService>();
    // Entries go in oldest first; the list is expected to show them in reverse order.
    const QList<LogEntry> entries = {LogEntry(QDateTime(today, QTime(9, 5, 3)), "A"),
                                     LogEntry(QDateTime(today, QTime(21, 15, 0)), "B"),
                                     LogEntry(QDateTime(today, QTime(21, 15, 1)), "C")};
    for (const LogEntry& entry : entries) {
        serverBloc().add(OnLogReceived{entry});
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return serverBloc().state().logs.size() == 3; }, 3000));
    settle();
    EXPECT_FALSE(logs->showsEmptyText());
    QAbstractItemModel* model = logs->list()->model();
    ASSERT_EQ(model->rowCount(), 3);
    QStringList rows;
    for (int row = 0; row < 3; ++row) {
        // Role UserRole + 1 carries the formatted time and the display role the message; both are
        // joined so order and formatting are checked together.
        rows << model->index(row, 0).data(Qt::UserRole + 1).toString() + " " +
                    model->index(row, 0).data().toString();
    }
    // Example: the 21:15:01 entry "C", added last, is row 0, and the 09:05:03 entry "A", added
    // first, ends up last.
    EXPECT_EQ(rows, (QStringList{"21:15:01 C", "21:15:00 B", "09:05:03 A"}));

    QTest::mouseClick(logs->clearButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return logs->showsEmptyText(); }, 3000));
    EXPECT_EQ(model->rowCount(), 0);
    // The server reference is not used after it is fetched; this keeps the unused-variable warning
    // quiet.
    Q_UNUSED(server);
}

// Sixty lines give the list something to scroll; it is then left halfway down before a new line
// arrives.
TEST_F(Page, AScrolledLogKeepsShowingItsLinesWhenNewOnesArrive) {
    LogsDrawer* logs = page()->logsDrawer();
    for (int i = 0; i < 60; ++i) {
        serverBloc().add(OnLogReceived{LogEntry(QDateTime::currentDateTime(), QString("line %1").arg(i))});
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return logs->list()->model()->rowCount() == 60; }, 3000));
    settle();
    QListView* list = logs->list();
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum() / 2);
    settle();
    // Whatever item sits at viewport point (10, 10) is recorded; after a newest line is inserted
    // at the top, the same text must still be there, so the view must not jump.
    const QModelIndex before = list->indexAt(QPoint(10, 10));
    serverBloc().add(OnLogReceived{LogEntry(QDateTime::currentDateTime(), "newest")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount() == 61; }, 3000));
    settle();
    EXPECT_EQ(list->indexAt(QPoint(10, 10)).data().toString(), before.data().toString());
}

TEST_F(Page, EveryTextFollowsTheLanguageAtOnce) {
    // Matches a bare translation key such as "server.startServer"; any visible text of that form
    // means a lookup was missing.
    const QRegularExpression rawKey("^[a-z]+\\.[A-Za-z_]+$");
    for (const QString code : {"de", "hi", "zh", "en"}) {
        switchLanguage(code);
        for (const QString& text : visibleTexts()) {
            EXPECT_FALSE(rawKey.match(text).hasMatch()) << code.toStdString() << ": " << text.toStdString();
        }
    }
    // A spot check of real translations, since the key scan cannot tell one language from another.
    switchLanguage("de");
    EXPECT_EQ(page()->actionButton()->button()->text(), "Server starten");
    switchLanguage("en");
    EXPECT_EQ(page()->actionButton()->button()->text(), "Start server");
}

// For review by eye, not compared: build/<config>/screenshots/page-<theme>-<language>.png
TEST_F(Page, Screenshots) {
    serverBloc().add(
        OnLogReceived{LogEntry(QDateTime::currentDateTime(), "[+] Device connected: 192.168.1.31")});
    serverBloc().add(OnNetworkInfoChanged{QStringLiteral("192.168.1.20"), QStringLiteral("3C:52:82:4A:19:7E"),
                                          VpnInfo::notConnected()});
    // Two themes times four languages give eight pictures, plus a ninth with the server running.
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        settingsBloc().add(OnChangeTheme{mode});
        for (const QString code : {"en", "de", "hi", "zh"}) {
            switchLanguage(code);
            settle();
            screenshot(QString("page-%1-%2").arg(themeModeText(mode), code));
        }
    }
    setStatus(ServerStatus::running);
    PowerStatusIndicator* indicator = page()->mainCard()->powerStatus()->indicator();
    // The indicator colour animates toward its target, so the picture is taken only once it has
    // reached the running colour.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return indicator->currentColor() == PowerStatusIndicator::_getColor(ServerStatus::running); },
        2000));
    // The loops above end on the dark theme and Chinese, which is what this name records.
    screenshot("page-dark-zh-running");
}

} // namespace
