// Control, menu and timer ids of the main window.
#pragma once

namespace vm::app::id {

// Left column
inline constexpr int kProgressBar = 1210;
inline constexpr int kStatusLine = 1122;
// Its text names the print queue whose margins the margins dialog asks for.
inline constexpr int kPrinterList = 1198;
inline constexpr int kPrinterCaption = 1121;
// Its text is what a tray choice stores as the active tray; papers fed by hand select the
// MultiPurpose tray here by its text and disable the list.
inline constexpr int kTrayList = 1177;
inline constexpr int kTrayCaption = 1176;
// Its text is compared with the loaded language's transfer-sheet texts to set the peeling media
// and the bottom-margin rule.
inline constexpr int kMediaList = 1165;
inline constexpr int kMediaCaption = 1150;
// Refilled from the model's fixed sizes and the stored custom sizes; its selected text names the
// sheet.
inline constexpr int kPaperList = 1164;
inline constexpr int kPaperCaption = 1148;
inline constexpr int kCopies = 1061;
inline constexpr int kCopiesSpinner = 1216;
inline constexpr int kCopiesCaption = 1127;
inline constexpr int kTrayCheck = 1163;
inline constexpr int kPrintButton = 1197;
inline constexpr int kExitButton = 1211;
inline constexpr int kLogo = 1104;
inline constexpr int kProductLine = 1139;
inline constexpr int kModeLabel = 1117;

// Middle column: the seven colour and orientation switches
inline constexpr int kDisplayWhite = 1080;
inline constexpr int kThresholdOn = 1226;
inline constexpr int kPrintWhite = 1209;
inline constexpr int kPrintCmy = 1207;
// Read before and after a media choice; only a change there rewrites the size boxes and redraws
// the image.
inline constexpr int kMirror = 1049;
inline constexpr int kRotate = 1050;
inline constexpr int kFlip = 1212;
inline constexpr int kPosteriseButton = 1184;

// Sliders and their labels
inline constexpr int kWhiteDensitySlider = 1241;
inline constexpr int kWhiteDensityValue = 1244;
inline constexpr int kWhiteDensityCaption = 1243;
inline constexpr int kAddWhiteSlider = 1236;
inline constexpr int kAddWhiteValue = 1118;
inline constexpr int kAddWhiteCaption = 1132;
inline constexpr int kBrightnessSlider = 1233;
inline constexpr int kBrightnessValue = 1044;
inline constexpr int kBrightnessCaption = 1133;
inline constexpr int kBrightnessLow = 1134;
inline constexpr int kBrightnessHigh = 1136;

// Size, copies and placement
inline constexpr int kDpi = 1081;
inline constexpr int kZoom = 1215;
inline constexpr int kDpiCaption = 1130;
inline constexpr int kYSizeCaption = 1129;
inline constexpr int kXSizeCaption = 1126;
inline constexpr int kUnitLabel = 1147;
inline constexpr int kXSize = 1245;
inline constexpr int kYSize = 1246;
inline constexpr int kZoomCaption = 1131;
// Several captions share this value, so it addresses none of them; it stays apart from the
// positive ids and from kPlacementFrame.
inline constexpr int kUnnamed = -1;  // static captions nobody addresses
inline constexpr int kZoomSpinner = 1219;
// Opening a picture through the file dialog resets this and kYCopies to "1" before the load.
inline constexpr int kXCopies = 1062;
inline constexpr int kXCopiesSpinner = 1217;
inline constexpr int kYCopies = 1063;
inline constexpr int kYCopiesSpinner = 1218;
inline constexpr int kTotalCopies = 1222;
inline constexpr int kXCopiesCaption = 1135;
inline constexpr int kYCopiesCaption = 1137;
inline constexpr int kTotalCaption = 1138;
inline constexpr int kAutoTile = 1043;
inline constexpr int kFitToPage = 1082;
inline constexpr int kPlaceTopLeft = 1172;
inline constexpr int kPlaceTopCentre = 1174;
inline constexpr int kPlaceTopRight = 1173;
inline constexpr int kPlaceCentre = 1168;
inline constexpr int kPlacementFrame = -2;
// Compared in the peel handling: any peel button other than this one gets the left-corner
// pictures.
inline constexpr int kPeelRight = 1107;
inline constexpr int kPeelLeft = 1108;
inline constexpr int kPeelCaption = 1084;

// Preview and status bar
inline constexpr int kPreview = 1086;
inline constexpr int kStatusBar = 1221;

// Menu items
inline constexpr int kMenuCustomPaper = 1001;
inline constexpr int kMenuLoadDefaults = 1002;
// Menu ids run from 1001 to 1031, all below the lowest control id, 1043.
inline constexpr int kMenuRecent1 = 1003;
inline constexpr int kMenuRecent2 = 1004;
inline constexpr int kMenuRecent3 = 1006;
inline constexpr int kMenuRecent4 = 1007;
inline constexpr int kMenuRecent5 = 1008;
inline constexpr int kMenuExit = 1009;
inline constexpr int kMenuLoadSettings = 1010;
inline constexpr int kMenuOpenFile = 1011;
inline constexpr int kMenuPrint = 1012;
inline constexpr int kMenuSaveSettings = 1013;
inline constexpr int kMenuAbout = 1014;
inline constexpr int kMenuHelp = 1015;
inline constexpr int kMenuOutputProfile = 1017;
inline constexpr int kMenuInputProfile = 1018;
inline constexpr int kMenuLanguage = 1019;
inline constexpr int kMenuPrintMargins = 1020;
inline constexpr int kMenuPosterise = 1022;
inline constexpr int kMenuPrintBlank = 1023;
inline constexpr int kMenuUnitsSettings = 1029;
inline constexpr int kMenuPrinterMode = 1030;
inline constexpr int kMenuColourMode = 1031;

// The five recent-file ids in menu order. They skip 1005, so kMenuRecent3 is 1006 rather than
// kMenuRecent1 + 2, and a recent item's id comes from this table, not from arithmetic.
inline constexpr int kRecentMenuIds[5] = {kMenuRecent1, kMenuRecent2, kMenuRecent3, kMenuRecent4,
                                          kMenuRecent5};

// Keeps the printer list filled and printing enabled with a picture.
inline constexpr int kPrinterTimer = 200;
// A period of 1000 ms fires the printer timer once a second; timer ids 200 and 201 lie apart from
// the control ids, which start at 1043.
inline constexpr int kPrinterTimerPeriodMs = 1000;
// A pause in typing a size long enough to take the size as meant.
inline constexpr int kSizeTimer = 201;
// In milliseconds, like kPrinterTimerPeriodMs: 700 is 0.7 s, shorter than the printer timer's
// period.
inline constexpr int kSizePauseMs = 700;

}  // namespace vm::app::id
