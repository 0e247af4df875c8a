#pragma once

// Resource paths of the pictures built into the program (library brisano_art).
namespace ArtPaths {

inline constexpr const char *kIcon = ":/art/brisano.ico";
inline constexpr const char *kIconPng = ":/art/brisano.png";
inline constexpr const char *kIconLarge = ":/art/brisano-256.png";

// Main window: background and hover pictures Image1 to Image13 (index 0 unused).
inline constexpr const char *kMainBackground = ":/art/form1.jpg";
inline constexpr const char *kMainImage[14] = {
    nullptr,
    ":/art/form1_image1.gif",  ":/art/form1_image2.gif",  ":/art/form1_image3.gif",
    ":/art/form1_image4.gif",  ":/art/form1_image5.gif",  ":/art/form1_image6.gif",
    ":/art/form1_image7.gif",  ":/art/form1_image8.gif",  ":/art/form1_image9.gif",
    ":/art/form1_image10.gif", ":/art/form1_image11.gif", ":/art/form1_image12.gif",
    ":/art/form1_image13.gif",
};

// Pair dialogs: one background each, hover pictures Image1 to Image4 shared.
inline constexpr const char *kNewPairBackground = ":/art/form2.jpg";
inline constexpr const char *kEditPairBackground = ":/art/form3.jpg";
inline constexpr const char *kDialogImage[5] = {
    nullptr, ":/art/dialog_image1.gif", ":/art/dialog_image2.gif", ":/art/dialog_image3.gif",
    ":/art/dialog_image4.gif",
};

// About window: its Image3 is the pair dialogs' close picture.
inline constexpr const char *kAboutBackground = ":/art/form4.jpg";
inline constexpr const char *kAboutImage3 = ":/art/dialog_image3.gif";
inline constexpr const char *kAboutImage4 = ":/art/form4_image4.gif";

// Completion notice: Image1 belongs to hot-spot Label4.
inline constexpr const char *kNoticeBackground = ":/art/form5.jpg";
inline constexpr const char *kNoticeImage1 = ":/art/form5_image1.gif";

} // namespace ArtPaths
