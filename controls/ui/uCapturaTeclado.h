#pragma once
// A key pressed on a wait box while its step runs: logged as keyboard abuse and answered with a
// timed warning that must be waited out.

#include <QString>

void Captura_TeclaIndevida(const QString& nomeForm);
