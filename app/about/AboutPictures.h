#pragma once
// The About box's pictures, drawn by the program: the background tile, the small link
// pictures in their enabled and disabled look, the donation pictures and the program's
// icon when the application has none.
#include <QPixmap>

QPixmap AboutBackTile();
QPixmap HomePicture(bool enabled);      // IHome_E, IHome_D
QPixmap MailPicture(bool enabled);      // IMail_E, IMail_D
QPixmap LocationPicture(bool enabled);  // IDove_E, IDove_D
QPixmap CoderPicture();
QPixmap DonatePicture();
// The four pictures of the payment cards beside the donation button (0 to 3).
QPixmap PaymentCardPicture(int card);
QPixmap ProgramIconPicture();
