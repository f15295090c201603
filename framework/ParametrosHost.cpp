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
    // Read per audit row: trimmed as a view, without a copy; the common few plain digits are read
    // here, anything else by the general conversion (0 when it is no number).
    const QString texto = Texto(p);
    const QStringView v = QStringView(texto).trimmed();
    if (v.isEmpty() || v.size() > 9) return v.toInt();
    int n = 0;
    for (const QChar c : v) {
        if (c < u'0' || c > u'9') return v.toInt();
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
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
