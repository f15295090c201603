#include "documents/PedidoCentral.h"

#include "framework/UtilDLL_SeqWEB.h"
#include "platform/host/dk_comtcp.h"

namespace PedidoCentral {

QString Enviar(const Campos& campos, const QString& metodo) {
    return EnviaPost_Central(QStringLiteral("get_ids.php"), campos, kTimeoutSeqWEB,
                             QStringLiteral("Erro em ") + metodo + QStringLiteral(": "));
}

QString MensagemTrava(qint64 nota, const QString& filial) {
    return QStringLiteral(
               "(WEB): Lançamento %1 já foi ou está sendo processado pela filial %2\r\r"
               "Solução 1: Aguarde que a replicação dos dados seja concluída entre sua filial e o "
               "servidor central.")
        .arg(nota)
        .arg(filial);
}

QString Interpreta(const QString& resposta, const char* livre, const char* existe,
                   const std::function<QString()>& mensagemExiste, const char* trava, qint64 nota) {
    const QString r = resposta.trimmed();
    if (r == QLatin1String(livre)) return QString();
    if (r == QLatin1String(existe)) return mensagemExiste();
    if (r.startsWith(QLatin1String(trava))) return MensagemTrava(nota, r.section(QLatin1Char(':'), 1));
    // An empty answer comes back as the post library's failure of its own, prefixed.
    if (r.isEmpty() || isRespostaVazia(r))
        return QStringLiteral("(WEB): O servidor central não respondeu à verificação do lançamento %1.")
            .arg(nota);
    return resposta;
}

}  // namespace PedidoCentral
