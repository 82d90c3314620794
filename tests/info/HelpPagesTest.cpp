// The help pages the program ships: every link and picture resolves to a
// shipped file (and anchor), every language has every page, and the pages
// need neither scripts nor the network.
#include "info/KelHelp.h"

#include "tests/core/KelTestFolder.h"

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each language folder must hold the same set of files as en.
const char* const Languages[] = {"en", "de", "ru"};

// An unreadable file yields an empty string, so it reads as a page without a title or ids.
QString ReadText(const fs::path& path) {
    QFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Only double-quoted id values are collected, so an anchor given with single quotes or no quotes
// counts as absent.
std::set<std::string> Ids(const QString& html) {
    std::set<std::string> ids;
    static const QRegularExpression id(QStringLiteral("\\bid\\s*=\\s*\"([^\"]*)\""));
    for (const QRegularExpressionMatch& match : id.globalMatch(html))
        ids.insert(match.captured(1).toStdString());
    return ids;
}

// One line for every fault of the pages under helpFolder.
std::vector<std::string> HelpPageProblems(const fs::path& helpFolder) {
    std::vector<std::string> problems;
    // Only double-quoted href and src values are checked; the title pattern needs one non-space
    // character, so "<title> </title>" counts as no title.
    static const QRegularExpression reference(QStringLiteral("\\b(href|src)\\s*=\\s*\"([^\"]*)\""));
    static const QRegularExpression title(QStringLiteral("<title>\\s*\\S[^<]*</title>"));
    // Canonical, so the component comparison below matches canonical targets even when helpFolder
    // is relative or passes through links.
    const fs::path root = fs::weakly_canonical(helpFolder);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(helpFolder)) {
        if (entry.path().extension() != ".html")
            continue;
        // A relative name such as "en/c.html" starts each problem line.
        const std::string name = fs::relative(entry.path(), helpFolder).string();
        const QString html = ReadText(entry.path());
        if (!title.match(html).hasMatch())
            problems.push_back(name + ": no title");
        if (html.contains(QStringLiteral("<script"), Qt::CaseInsensitive))
            problems.push_back(name + ": a script");
        for (const QRegularExpressionMatch& match : reference.globalMatch(html)) {
            const QString target = match.captured(2);
            const QUrl url(target);
            // A scheme (https:, mailto:), an absolute path or an empty value is refused before any
            // lookup: pages may reach only help files, by relative path.
            if (!url.scheme().isEmpty() || target.startsWith(u'/') || target.isEmpty()) {
                problems.push_back(name + ": not a page of the help: " + target.toStdString());
                continue;
            }
            // A fragment-only link such as "#here" has an empty path and refers to the page
            // itself; any other path resolves against the page's folder, and canonicalising
            // removes ".." steps.
            const fs::path file =
                url.path().isEmpty()
                    ? entry.path()
                    : fs::weakly_canonical(entry.path().parent_path() / url.path().toStdString());
            // The target lies inside only if root's components all match the start of file's. Root
            // /t/help and file /t/outside.html differ at "help", so end is not root.end() and the
            // link counts as missing.
            const auto [end, inside] =
                std::mismatch(root.begin(), root.end(), file.begin(), file.end());
            if (end != root.end() || !fs::is_regular_file(file)) {
                problems.push_back(name + ": missing " + target.toStdString());
                continue;
            }
            // The fragment is looked up among the target file's ids, reading that file again for
            // each link.
            if (url.hasFragment() && !Ids(ReadText(file)).contains(url.fragment().toStdString()))
                problems.push_back(name + ": no anchor " + target.toStdString());
        }
    }
    return problems;
}

// Direct entries only, files and subfolders alike.
std::set<std::string> PagesOf(const fs::path& folder) {
    std::set<std::string> pages;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        pages.insert(entry.path().filename().string());
    return pages;
}

const fs::path Shipped = fs::path(VERLOME_SOURCE_DIR) / "help";

TEST(HelpPages, EveryLinkAndPictureResolvesToAShippedFile) {
    ASSERT_TRUE(fs::is_directory(Shipped));
    const std::vector<std::string> problems = HelpPageProblems(Shipped);
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

TEST(HelpPages, EveryLanguageHasEveryPageAndEachContextsPage) {
    const std::set<std::string> english = PagesOf(Shipped / "en");
    // Each context's page from HelpPageName must exist in English, and through the loop below in
    // every language.
    for (const int context : {HelpContents, HelpGettingStarted, HelpTechnicalSupport, HelpInfo})
        EXPECT_TRUE(english.contains(HelpPageName(context))) << context;
    for (const char* language : Languages)
        EXPECT_EQ(PagesOf(Shipped / language), english) << language;
    EXPECT_TRUE(fs::is_regular_file(Shipped / "style.css"));
}

TEST(HelpPages, EveryPictureIsShownSomewhere) {
    std::string pages;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Shipped)) {
        if (entry.path().extension() == ".html")
            pages += ReadText(entry.path()).toStdString();
    }
    // A picture counts as shown when "../images/<name>" appears in any page, the path a page one
    // folder below help uses.
    for (const fs::directory_entry& entry : fs::directory_iterator(Shipped / "images"))
        EXPECT_NE(pages.find("../images/" + entry.path().filename().string()), std::string::npos)
            << entry.path();
}

TEST(HelpPages, NumbersToTypeIntoTheWindowUseTheLanguagesSeparator) {
    // The command line reads a point in every language.
    const struct {
        const char* Language;
        QChar Separator;
    } cases[] = {{"en", u'.'}, {"de", u','}, {"ru", u','}};
    static const QRegularExpression code(QStringLiteral("<code>([^<]*)</code>"));
    // Only the first digit-separator-digit in each code element is checked; "12,5" captures ",".
    static const QRegularExpression number(QStringLiteral("\\d([.,])\\d"));
    for (const auto& c : cases) {
        int found = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(Shipped / c.Language)) {
            // The command line page is skipped because its numbers always use a point.
            if (entry.path().filename() == "cli.html")
                continue;
            for (const QRegularExpressionMatch& typed : code.globalMatch(ReadText(entry.path()))) {
                const QRegularExpressionMatch match = number.match(typed.captured(1));
                if (!match.hasMatch())
                    continue;
                ++found;
                EXPECT_EQ(match.captured(1), QString(c.Separator))
                    << entry.path() << ": " << typed.captured(1).toStdString();
            }
        }
        // Each language must show at least one such number, or the check would pass vacuously.
        EXPECT_GT(found, 0) << c.Language << ": the example angle";
    }
}

TEST(HelpPages, TheBuildCarriesThePagesBesideTheProgram) {
    const fs::path copied = fs::path(VERLOME_BIN_DIR) / "help";
    // The copy beside the program must list the same files per language and the same pictures.
    for (const char* language : Languages)
        EXPECT_EQ(PagesOf(copied / language), PagesOf(Shipped / language)) << language;
    EXPECT_EQ(PagesOf(copied / "images"), PagesOf(Shipped / "images"));
}

TEST(HelpPages, TheCheckerFindsEachKindOfFault) {
    TKelTestFolder folder;
    folder.Write("help/style.css", "");
    folder.Write("help/en/a.html", "<title>A</title><p id=\"here\"><a href=\"b.html#here\">b</a>"
                                   "<a href=\"a.html#here\">self</a><a href=\"#here\">top</a>"
                                   "<link href=\"../style.css\">");
    folder.Write("help/en/b.html", "<title>B</title><p id=\"here\">");
    // a.html covers a link to another page's anchor, to its own anchor, a bare fragment and a
    // stylesheet one folder up, all valid.
    EXPECT_TRUE(HelpPageProblems(folder.Path() / "help").empty());

    folder.Write("help/en/c.html",
                 "<title> </title><script>x()</script>"
                 "<a href=\"missing.html\">1</a><img src=\"../images/none.png\">"
                 "<a href=\"b.html#nowhere\">2</a><a href=\"#gone\">3</a>"
                 "<a href=\"https://example.org/\">4</a><a href=\"/etc/passwd\">5</a>"
                 "<a href=\"../../outside.html\">6</a>");
    // outside.html exists, so "../../outside.html" is reported missing only because it lies
    // outside the help folder.
    folder.Write("outside.html", "<title>out</title>");
    std::vector<std::string> problems = HelpPageProblems(folder.Path() / "help");
    // Sorted because the recursive iteration order is unspecified.
    std::sort(problems.begin(), problems.end());
    const std::vector<std::string> expected{
        "en/c.html: a script",
        "en/c.html: missing ../../outside.html",
        "en/c.html: missing ../images/none.png",
        "en/c.html: missing missing.html",
        "en/c.html: no anchor #gone",
        "en/c.html: no anchor b.html#nowhere",
        "en/c.html: no title",
        "en/c.html: not a page of the help: /etc/passwd",
        "en/c.html: not a page of the help: https://example.org/",
    };
    EXPECT_EQ(problems, expected);
}

} // namespace
