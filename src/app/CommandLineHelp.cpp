/*
 * Answers the two early questions a launch can ask, help and version, by scanning the raw
 * arguments, and builds the help text for people. The help joins the fixed launch options with one
 * option per setting key, whose option and environment names come from platform::Settings.
 * QCommandLineParser is used here only to lay that text out, never to parse the arguments
 * themselves.
 */
#include "app/CommandLineHelp.h"

#include "platform/core/Settings.h"

#include <QCommandLineParser>
#include <QHash>

namespace {

// What each setting means, for the help; a key not listed here is shown by its name.
const QHash<QString, QString>& settingDescriptions()
{
    // Built once on first use and shared by every later call; keys match exactly and
    // case-sensitively, so a key spelled differently in Settings.plist gets the generic text.
    static const QHash<QString, QString> descriptions{
        {QStringLiteral("catalogueBaseURL"), QStringLiteral("The catalogue API, ending in \"/v1/\".")},
        {QStringLiteral("mediaElementBaseURL"), QStringLiteral("The media-element service, ending in \"/mediaelement/\".")},
        {QStringLiteral("mediaElementApiKey"), QStringLiteral("The media-element service's key (never logged).")},
        {QStringLiteral("imageServiceBaseURL"), QStringLiteral("The image-scaling service.")},
        {QStringLiteral("analyticsTrackingId"), QStringLiteral("The usage-analytics property id.")},
        {QStringLiteral("analyticsEndpoint"), QStringLiteral("Where analytics hits are sent.")},
        {QStringLiteral("appUsageEndpoint"), QStringLiteral("Where the app-usage meter sends its events.")},
        {QStringLiteral("streamingMeterEndpoint"), QStringLiteral("Where the streaming meter sends its events.")},
        {QStringLiteral("qosEndpoint"), QStringLiteral("Where the playback-quality plug-in sends its events.")},
        {QStringLiteral("crashReportEndpoint"), QStringLiteral("Where crash reports are sent.")},
        {QStringLiteral("castReceiverIdTest"), QStringLiteral("The casting service's receiver id (test; the default choice).")},
        {QStringLiteral("castReceiverIdDev"), QStringLiteral("The casting service's receiver id (dev).")},
        {QStringLiteral("castReceiverIdProd"), QStringLiteral("The casting service's receiver id (prod).")},
        {QStringLiteral("pinHashSalt"), QStringLiteral("32 hexadecimal digits added to the parental PIN before hashing (never logged).")},
        {QStringLiteral("storePageURL"), QStringLiteral("The app's page in the store.")},
        {QStringLiteral("birthdaySongMediaId"), QStringLiteral("The media id of the birthday song.")},
        {QStringLiteral("birthdaySongProgramId"), QStringLiteral("The programme id the birthday song is reported under.")},
        {QStringLiteral("birthdaySongTitle"), QStringLiteral("The title the birthday song is reported under.")},
        {QStringLiteral("dataRoot"), QStringLiteral("Folder holding Documents and Library (default: the user's data folder).")},
        {QStringLiteral("device"), QStringLiteral("Device profile: pad (default), phone-480, phone-568, phone-667, phone-736.")},
        {QStringLiteral("reachability"), QStringLiteral("Test tool: the connection the screens are told they have: wifi, cellular or none.")},
    };
    return descriptions;
}

// Settings that never come from Settings.plist but are set the same ways.
const QStringList outsideTheFile{QStringLiteral("dataRoot"), QStringLiteral("device"), QStringLiteral("reachability")};

// True when any argument after the program name equals one of `names` as a whole; "--help=x" or a
// bundle such as "-hv" does not count. For example {"pobbo", "-h"} is true, while {"-h"} alone is
// false because index 0 is skipped as the program.
bool containsAny(const QStringList& arguments, std::initializer_list<const char*> names)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        for (const char* name : names) {
            if (arguments.at(i) == QLatin1String(name))
                return true;
        }
    }
    return false;
}

}  // namespace

bool CommandLineHelp::asksForHelp(const QStringList& arguments)
{
    // "--help-all" is taken as a request for help as well.
    return containsAny(arguments, {"--help", "-h", "-?", "--help-all"});
}

bool CommandLineHelp::asksForVersion(const QStringList& arguments)
{
    return containsAny(arguments, {"--version", "-v"});
}

QString CommandLineHelp::helpText(const QStringList& settingKeys)
{
    // A local parser that is never given the arguments; only its option list and layout are used.
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Pobbo, the children's TV channel's app.\n\n"
        "Every setting can also be given in the environment as POBBO_<KEY IN UPPER SNAKE CASE>; the command "
        "line wins over the environment, which wins over Settings.plist. Each option with a value takes it as "
        "--name=VALUE or --name VALUE. Qt's own options (-platform NAME, ...) work as in any Qt program."));
    // The help and version options are registered so the text lists them beside the others.
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions({
        {QStringLiteral("snapshot"), QStringLiteral("Write what the window shows to PATH as a PNG, then quit."), QStringLiteral("PATH")},
        {QStringLiteral("snapshot-delay"), QStringLiteral("Seconds after the start to take the snapshot (default 4)."), QStringLiteral("SECONDS")},
        {QStringLiteral("open-program"), QStringLiteral("Open the page of the programme ID and play it (e.g. FILM90000001)."), QStringLiteral("ID")},
        {QStringLiteral("open-live-player"), QStringLiteral("Open the live player over the main screen at the start.")},
        {QStringLiteral("open-main-screen"), QStringLiteral("Open the main screen at the start, as picking a profile does.")},
        {QStringLiteral("plays"), QStringLiteral("With --open-program: play the episode N times, closing the player after each, "
                                                  "and log the times and memory of each play (a measuring tool)."), QStringLiteral("N")},
        {QStringLiteral("screen-reader"), QStringLiteral("Behave as with the screen reader running (on) or not (off); by default follow "
                                                          "the desktop's screen-reader setting."), QStringLiteral("on|off")},
    });

    // Settings.plist keys keep their order and the outside keys are appended only when absent, so
    // no option appears twice: {"catalogueBaseURL", "device"} becomes catalogueBaseURL, device,
    // dataRoot, reachability.
    QStringList keys = settingKeys;
    for (const QString& key : outsideTheFile) {
        if (!keys.contains(key))
            keys.append(key);
    }
    for (const QString& key : keys) {
        // A key with no description reads, for a key foo, 'The setting "foo".'
        const QString described = settingDescriptions().value(key, QStringLiteral("The setting \"%1\".").arg(key));
        // The value placeholder: PATH for dataRoot, NAME for device and reachability, VALUE for
        // every other key.
        const QString valueName = key == QLatin1String("dataRoot") ? QStringLiteral("PATH")
                                  : key == QLatin1String("device") || key == QLatin1String("reachability")
                                      ? QStringLiteral("NAME")
                                      : QStringLiteral("VALUE");
        // Both the option name and the environment variable are derived from the key by
        // platform::Settings; the variable is appended to the description in parentheses.
        parser.addOption({platform::Settings::optionName(key),
                          described + QStringLiteral(" (%1)").arg(platform::Settings::environmentName(key)), valueName});
    }
    // Returns the text only; printing it and ending the program are left to the caller.
    return parser.helpText();
}
