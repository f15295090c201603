#include "documents/PedidoCentral.h"

#include "framework/UtilDLL_SeqWEB.h"
#include "platform/host/dk_cmyf.h"
#include "platform/host/dk_comtcp.h"

namespace PedidoCentral {

namespace {
constexpr int kTimeoutCentral = 90;
}

QString Enviar(const Campos& campos, const QString& metodo) {
    try {
        const TClass_SeqWEB seq;
        QString servidor, diretorio;
        int porta = 0;
        const QString status = seq.Get_EnderecoServidor(servidor, porta, diretorio);
        if (!status.isEmpty())
            return QStringLiteral("Não foi possível recuperar o endereço do servidor: ") + status;
        bool primeiro = true;
        for (const auto& [nome, valor] : campos) {
            AddParametroToPost(nome, valor.left(255), primeiro ? 1 : 0);
            primeiro = false;
        }
        if (!diretorio.endsWith(QLatin1Char('/'))) diretorio += QLatin1Char('/');
        const QString resposta = Envia_Str(servidor, QString::number(porta),
                                           diretorio + QStringLiteral("get_ids.php"), kTimeoutCentral);
        return resposta;
    } catch (const Exception& e) {
        return QStringLiteral("Erro em ") + metodo + QStringLiteral(": ") + e.Message();
    } catch (const std::exception& e) {
        return QStringLiteral("Erro em ") + metodo + QStringLiteral(": ") + QString::fromUtf8(e.what());
    }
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
                   const QString& mensagemExiste, const char* trava, qint64 nota) {
    const QString r = resposta.trimmed();
    if (r == QLatin1String(livre)) return QString();
    if (r == QLatin1String(existe)) return mensagemExiste;
    if (r.startsWith(QLatin1String(trava))) return MensagemTrava(nota, r.section(QLatin1Char(':'), 1));
    if (r.isEmpty())
        return QStringLiteral("(WEB): O servidor central não respondeu à verificação do lançamento %1.")
            .arg(nota);
    return resposta;
}

}  // namespace PedidoCentral
