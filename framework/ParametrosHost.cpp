#include "framework/ParametrosHost.h"

#include "platform/host/dk_cmyf.h"

namespace ParametrosHost {

QString Texto(ParametroHost p) {
    return Get_Parametrizacao(static_cast<int>(p));
}

QString TextoLongo(ParametroHost p) {
    return Get_ParametrizacaoPChar(static_cast<int>(p));
}

int Inteiro(ParametroHost p) {
    // Read per audit row: trimmed as a view, without a copy.
    const QString texto = Texto(p);
    return QStringView(texto).trimmed().toInt();
}

bool Ligado(ParametroHost p) {
    return Texto(p) == QLatin1String("1");
}

void Definir(ParametroHost p, const QString& valor) {
    Host_SetParametro(static_cast<int>(p), valor);
}

bool ProcessoDiferenciado(ChaveEstado chave) {
    return processoDiferenciadoEstado(static_cast<int>(chave));
}

ParametroHost AliquotaEcf(int slot) {
    return static_cast<ParametroHost>(static_cast<int>(ParametroHost::AliquotaEcf07) + slot);
}

QString UsuarioLogado() {
    return Texto(ParametroHost::UsuarioLogado);
}

int FilialLogada() {
    return Inteiro(ParametroHost::FilialLogada);
}

int FilialFisica() {
    return Inteiro(ParametroHost::FilialFisica);
}

bool SerieNaChave() {
    return Ligado(ParametroHost::SerieNaChave);
}

}  // namespace ParametrosHost
