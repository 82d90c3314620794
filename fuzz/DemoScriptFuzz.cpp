// The demonstration-script reader and the line parser: the input loaded as a
// script file, then every script line split and its arguments parsed, and the
// localized texts read.
#include "demo/script/KelDemoScript.h"
#include "demo/script/KelDemoScriptParser.h"
#include "fuzz/FuzzFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TKelDemoScript script;
    if (script.LoadFromFile(WriteFuzzFile(data, size)))
        return 0;
    if (script.ScriptLines == nullptr)
        std::abort();
    TKelDemoScriptParams params;
    for (const std::string& line : *script.ScriptLines) {
        const TKelDemoScriptLine parsed = ParseDemoScriptLine(line);
        if (parsed.HasArguments) {
            ParseDemoScriptArguments(parsed.ArgumentText, params);
            if (params.Count() == 0 || params.Count() > MaxDemoScriptArguments)
                std::abort();
            for (int i = 0; i < params.Count(); ++i)
                params.GetValue(i);
        }
    }
    script.GetTitle(1049, 1033);
    script.GetLocalText("Intro", 1031, 1033);
    return 0;
}
