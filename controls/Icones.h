#pragma once
// Pictures of the "icones" folder of the program folder.

#include <QString>

// Full path of a picture of the folder, found without regard to letter case (the files come
// from Windows installations); "" when there is none.
QString Arquivo_Icone(const QString& nome);
