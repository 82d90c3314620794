// Replays the committed fuzzing corpus, crashers included, through the
// ordinary open path (under the sanitizers in a sanitizer build).
#include "editor/document/KelExchangeFile.h"
#include "editor/document/KelGraphicsFileInfo.h"
#include "tests/editor/document/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Collects the entries of one target's corpus folder under the source directory. If the folder is
// missing, directory_iterator throws.
std::vector<std::filesystem::path> CorpusFiles(const std::string& target) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(VERLOME_SOURCE_DIR) /
                                             "tests/editor/document/fuzz-corpus" / target))
        files.push_back(entry.path());
    // directory_iterator gives no order, so sorting replays the files in the same order every run.
    std::sort(files.begin(), files.end());
    return files;
}

// Reads a whole file into bytes. A file that cannot be opened yields an empty vector.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file),
                                std::istreambuf_iterator<char>());
}

TEST(FuzzCorpus, ExchangeFilesParseWithinTheirBytes) {
    const auto files = CorpusFiles("exchange");
    // An empty corpus would let the test pass without checking anything, so it counts as a
    // failure.
    ASSERT_FALSE(files.empty());
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        // Exactly sized, so that an over-read shows under the sanitizer.
        const std::vector<uint8_t> bytes = ReadBytes(path);
        const auto data = std::make_unique<uint8_t[]>(bytes.size());
        std::copy(bytes.begin(), bytes.end(), data.get());
        TKelExchangeHeader header;
        // The header parser, run over exactly the file's bytes, must agree with the full reader:
        // the reader returns NotExchangeFile exactly when parsing fails.
        const bool parsed = ParseExchangeHeader(data.get(), bytes.size(), header);

        TKelLTBitmap image;
        std::string error;
        const TKelExchangeResult result = ReadExchangeFile(path.string(), image, error);
        EXPECT_EQ(result != TKelExchangeResult::NotExchangeFile, parsed);
        // A loaded image takes its size from the parsed header. Any other result must leave the
        // image without pixels.
        if (result == TKelExchangeResult::Loaded) {
            EXPECT_EQ(image.Width(), header.Width);
            EXPECT_EQ(image.Height(), header.Height);
        } else {
            EXPECT_EQ(image.Pixels(), nullptr);
        }
    }
}

TEST(FuzzCorpus, EveryFileLoadsOrFailsWithAReason) {
    const auto files = CorpusFiles("open");
    ASSERT_FALSE(files.empty());
    TKelGraphicsFormats formats;
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        TKelGraphicsDocument document;
        // 99 is a sentinel. A successful load must overwrite it, and a failed one must leave it as
        // it is.
        int32_t formatId = 99;
        if (formats.LoadDocument(document, path.string(), formatId)) {
            ASSERT_NE(document.Image.Pixels(), nullptr);
            // A freshly loaded document has equal Image, OriginalImage and CommittedPixels, so it
            // starts without changes.
            EXPECT_TRUE(SamePixels(document.OriginalImage.Pixels(), document.Image.Pixels()));
            EXPECT_TRUE(SamePixels(document.CommittedPixels.Pixels(), document.Image.Pixels()));
            EXPECT_NE(formatId, 99);
        } else {
            // A failure must give a message and leave the document with no pixels and no
            // properties.
            EXPECT_FALSE(formats.LastError().empty());
            EXPECT_EQ(document.Image.Pixels(), nullptr);
            EXPECT_EQ(document.Properties.Count(), 0);
            EXPECT_EQ(formatId, 99);
        }
        // The open dialog's text reads the same file; it may be empty.
        TKelGraphicsFileInfo(path.string());
    }
}

} // namespace
