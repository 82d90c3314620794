// Names of the language files' string numbers, where a bare number would
// hide what the text says. The language files test reads the values here,
// so every name stays backed by a text in each language.
#pragma once

// Dialog buttons.
constexpr int OkString = 1;
constexpr int CancelString = 2;

// The rows every file dialog ends with.
constexpr int AllSupportedFilesString = 146;
constexpr int AllFilesString = 147;

// Labels of a picture's file information.
constexpr int FormatLabelString = 215;
constexpr int SizeLabelString = 504;
constexpr int CameraLabelString = 518;
constexpr int DateLabelString = 519;

// What the editor says about a file; "%s" is the file name or title.
constexpr int SaveChangesQuestionString = 94;
constexpr int ReplaceFileQuestionString = 164;
constexpr int TheImageString = 500;
constexpr int CannotOpenString = 1030;
constexpr int CannotSaveString = 1031;
constexpr int OpeningString = 3021;
constexpr int SavingString = 3022;
constexpr int IncompleteFileString = 3360;

// Why a file could not be opened.
constexpr int NotAnImageString = 3000;
constexpr int DamagedString = 3001;
constexpr int TooLargeString = 3002;
constexpr int NoPermissionString = 3003;
constexpr int NotFoundString = 3004;
constexpr int FolderString = 3005;
constexpr int NameNotUtf8String = 3006;

// Printing.
constexpr int NoPrinterString = 170;
constexpr int CannotPrintString = 3070;

// Help pages that cannot be shown; "%s" is the page's path.
constexpr int HelpPageMissingString = 3090;
constexpr int NoHelpViewerString = 3096;

// The JPEG options when the save moves the file's data without re-encoding.
constexpr int JpegLosslessString = 3110;
// The JPEG options when only trimming the partial edge blocks keeps a turn
// lossless; in the check box's text "%s" is the trimmed size.
constexpr int JpegTrimOfferString = 3280;
constexpr int JpegTrimString = 3281;

// The demo editor's question about edits not saved.
constexpr int SaveDemoScriptQuestionString = 3260;

// The status bar's label of the zoom panel.
constexpr int ZoomLabelString = 3220;
