/*
 * Checks when the framework calls a module's or window's Localize and UpdateControls: not before
 * Initialize, at once on Initialize, then on each idle moment and language change, and not at all
 * once the object is destroyed. Calls are recorded in a log or list and compared after SetLanguage
 * and Application->Idle.
 */
#include "app/framework/KelModuleWithControls.h"

#include "tests/app/framework/KelAppFixture.h"
#include "tests/app/framework/KelLoggingModule.h"

namespace {

class KelModuleTest : public KelAppFixture {
protected:
    TCallLog Log;
};

// Notes the text of string 10 ("File") each time it localizes.
class TTextModule : public TKelModule {
public:
    explicit TTextModule(std::vector<std::string>& texts) : Texts(texts) {}
    // String 10 reads "File" in language 1033 and "Datei" in 1031, as the test expects.
    void Localize() override { Texts.push_back(GetLocalString(10)); }
    std::vector<std::string>& Texts;
};

TEST_F(KelModuleTest, LocalizeHasRunInTheCurrentLanguageWhenInitializeReturns) {
    std::vector<std::string> texts;
    TTextModule* module = nullptr;
    Application->CreateModule(module, texts);
    // Changing the language before Initialize must reach no module, so texts stays empty.
    SetLanguage(1031);
    EXPECT_TRUE(texts.empty()) << "not subscribed before Initialize";
    module->Initialize();
    EXPECT_EQ(texts, std::vector<std::string>{"Datei"});
    SetLanguage(1033);
    EXPECT_EQ(texts, (std::vector<std::string>{"Datei", "File"}));
}

TEST_F(KelModuleTest, UpdateControlsRunsOnlyOnceInitialized) {
    TLoggingModule* module = nullptr;
    Application->CreateModule(module, Log, "M");
    Application->Idle();
    EXPECT_TRUE(Log.empty());
    module->Initialize();
    // Drops the notes that Initialize made, so only the idle call is compared.
    Log.clear();
    Application->Idle();
    EXPECT_EQ(Log, TCallLog{"M.UpdateControls"});
}

TEST_F(KelModuleTest, ADestroyedModuleGetsNoMoreCalls) {
    TLoggingModule* module = nullptr;
    Application->CreateModule(module, Log, "M");
    module->Initialize();
    // Deleting the module must take it off the idle and language calls; a later call into it would
    // write to the log.
    delete module;
    Log.clear();
    Application->Idle();
    SetLanguage(1031);
    EXPECT_TRUE(Log.empty());
}

TEST_F(KelModuleTest, ADestroyedWindowGetsNoMoreCalls) {
    auto form = std::make_unique<TLoggingForm>(Log);
    form->Initialize();
    EXPECT_EQ(Log, TCallLog{"Form.Localize"});
    Application->Idle();
    SetLanguage(1031);
    EXPECT_EQ(Log, (TCallLog{"Form.Localize", "Form.UpdateControls", "Form.Localize"}));

    form.reset();
    Application->Idle();
    SetLanguage(1033);
    EXPECT_EQ(Log.size(), 3u);
}

} // namespace
