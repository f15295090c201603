// Whether SEFAZ works for the branch, asked by one terminal and kept for every terminal in
// nfestatussefaz; the background process 56 of the suite asks for everyone while its session lives.

#include <climits>

#include "fiscal/uClass_NFe.h"
#include "fiscal/uClass_QuorAutoRun.h"
#include "framework/DateUtil.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/ParametrosHost.h"
#include "framework/TransacaoHost.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"

namespace {

// The two status codes this file compares: 107 is in operation. 108 is also what an unreadable or
// failed forced check falls back to.
constexpr int kServicoEmOperacao = 107;
constexpr int kServicoParalisado = 108;
// How long a stored answer serves every terminal, in minutes.
constexpr int kValidadeStatusMinutos = 10;

// nss_fg is the primary key, so each branch has one row and every write replaces that branch's
// answer.
const QString kCriarTabelaStatus = QStringLiteral(
    "create table if not exists nfestatussefaz (nss_fg                smallint(4) unsigned not null default "
    "0,nss_data_hora         datetime default null,nss_cod_status        smallint(3) unsigned default "
    "0,primary "
    "key (nss_fg)) engine=InnoDB");

// Every step of a check logs under the same class and method names, so one check's lines read
// together.
void logStatus(const QString& texto) {
    AddLogFile(texto, QStringLiteral("TClass_NFe"), QStringLiteral("StatusServicoVerificar"));
}

// The stored row of the branch, read on the channel; false without one.
struct TStatusArmazenado {
    int codigo = 0;
    QDateTime momento;  // invalid when it does not read
};

// codigoIlegivel is what an unreadable nss_cod_status reads as. StatusServico passes 108, so a
// garbled code forces a new check; the other callers pass 0.
bool lerStatus(int canal, int filial, TStatusArmazenado& s, int codigoIlegivel) {
    Envia_SQL(QStringLiteral("select * from nfestatussefaz where nss_fg = :fg"));
    MapaLinha::Valores(canal).inteiro(filial);
    Exec_SQL(canal, EXEC_ABRIR);
    if (Exec_SQL(canal, EXEC_EOF)) return false;
    s.codigo = LeituraCampos::InteiroPadrao(canal, QStringLiteral("nss_cod_status"), codigoIlegivel);
    // A datetime that does not parse leaves momento invalid, which minutosEntre treats as the
    // oldest possible.
    s.momento = DateUtil::dataHoraDeTexto(LeituraCampos::Texto(canal, QStringLiteral("nss_data_hora")));
    return true;
}

// Whole minutes between the two moments, either way; an unreadable moment is as far as can be.
int minutosEntre(const QDateTime& agora, const QDateTime& momento) {
    // Stored 10:00:00 and now 10:12:59 are 779 seconds apart, which gives 12 minutes. A stored
    // moment in the future counts the same way.
    if (!momento.isValid() || !agora.isValid()) return INT_MAX;
    return static_cast<int>(qAbs(agora.secsTo(momento)) / 60);
}

}  // namespace

QDateTime TClass_NFe::Agora() const {
    // A clock set through relogio_ decides; otherwise the host's date-time for the physical branch
    // is used.
    return relogio_ ? relogio_() : H_D_S(Canal(), ParametrosHost::FilialFisica(), 0);
}

void TClass_NFe::StatusServico(TReg_StatusServico& reg, QString& erro) {
    erro.clear();
    Limpa_Registro_StatusServico(reg);
    const int filial = LeituraCampos::InteiroOuPadrao(RegPARNFE().Filial);
    bool verificar = true;
    try {
        TStatusArmazenado s;
        // Only a stored 107 no older than 10 minutes skips the check. A 108, an older answer, no
        // row or a read error all lead to StatusServicoVerificar.
        if (lerStatus(Canal(), filial, s, kServicoParalisado)) {
            // This code survives only when no check follows, because StatusServicoVerificar clears
            // the record first.
            reg.CodigoStatus = s.codigo;
            verificar =
                minutosEntre(Agora(), s.momento) > kValidadeStatusMinutos || s.codigo != kServicoEmOperacao;
        }
    } catch (const std::exception&) {
        verificar = true;
    }
    if (verificar) StatusServicoVerificar(reg, filial, kValidadeStatusMinutos, true, erro);
    // A non-107 code without a reason gets one: 108 gets the stopped text, and any other code,
    // including the 0 of a failed check, gets "Não informado.".
    if (reg.CodigoStatus != kServicoEmOperacao && reg.Motivo.isEmpty())
        reg.Motivo = reg.CodigoStatus == kServicoParalisado
                         ? QStringLiteral("Serviço paralisado momentaneamente.")
                         : QStringLiteral("Não informado.");
}

void TClass_NFe::Ler_StatusArmazenado(TReg_StatusServico& reg, int filial, int limite) {
    TStatusArmazenado s;
    // The stored answer is taken only if the row exists and is at most limite minutes old.
    // Otherwise the record stays as the caller cleared it.
    if (!lerStatus(Canal(), filial, s, 0) || minutosEntre(Agora(), s.momento) > limite) return;
    reg.CodigoStatus = s.codigo;
    reg.DataHoraRecebimento = reg.DataHoraRetorno = s.momento;
}

void TClass_NFe::StatusServicoVerificar(TReg_StatusServico& reg, int filial, int limite, bool forcado,
                                        QString& erro) {
    erro.clear();
    Limpa_Registro_StatusServico(reg);
    logStatus(QStringLiteral("Inicio - StatusServicoVerificar"));
    try {
        TClass_QuorAutoRun sessoes(Canal(), filial);
        sessoes.Set_Relogio([this] { return Agora(); });
        logStatus(QStringLiteral("Inicio - HasSession - NFeStatusSEFAZ"));
        // With process 56's session alive, this terminal only reads what that process stored.
        // Without it, this terminal reads, decides, asks and writes itself.
        if (sessoes.HasSession(TClass_QuorAutoRun::kProcessoStatusSEFAZ, false)) {
            // The background process asks for everyone: its latest answer is the answer.
            Ler_StatusArmazenado(reg, filial, limite);
        } else {
            // A database kept without the table gets it, outside any transaction (DDL would end one).
            if (!Em_Transacao() &&
                !isTableExist(Canal(), Ret_DataBase_Banco(), QStringLiteral("nfestatussefaz"))) {
                logStatus(QStringLiteral("Create table"));
                Envia_SQL(kCriarTabelaStatus);
                MapaLinha::ValoresNomeados().liga(Canal(), kCriarTabelaStatus);
                Exec_SQL(Canal(), EXEC_EXECUTAR);
            }
            // The read, the decision and the write run as one unit under Executar_Atomico.
            Executar_Atomico(Canal(), QStringLiteral("status_sefaz"),
                             [&] { Verificar_Armazenando(reg, filial, limite, forcado); });
        }
    } catch (const std::exception& e) {
        // A lost transaction still propagates. Any other error becomes erro, and reg keeps
        // whatever was set before it.
        if (isTransacaoPerdida(e)) throw;
        erro = QString::fromUtf8(e.what());
    }
    logStatus(QStringLiteral("Final - StatusServicoVerificar"));
}

// Outcomes: no row means ask and write. A forced check on a stored non-107 asks and writes even
// when fresh. A fresh row is reused and nothing is written. A stale 107 asks and writes.
void TClass_NFe::Verificar_Armazenando(TReg_StatusServico& reg, int filial, int limite, bool forcado) {
    const QDateTime agora = Agora();
    logStatus(QStringLiteral("Consulta Tabela"));
    TStatusArmazenado s;
    const bool temLinha = lerStatus(Canal(), filial, s, 0);
    bool perguntar = !temLinha;
    bool gravar = !temLinha;
    if (temLinha) {
        logStatus(QStringLiteral("Tempo"));
        const int minutos = minutosEntre(agora, s.momento);
        logStatus(QStringLiteral("Tempo MinutesBetween: ") + QString::number(minutos));
        if (s.codigo != kServicoEmOperacao && forcado) {
            perguntar = gravar = true;
        } else if (minutos <= limite) {
            // Another terminal's answer is still fresh: it is this one's too.
            reg.CodigoStatus = s.codigo;
            reg.DataHoraRecebimento = reg.DataHoraRetorno = s.momento;
        } else if (s.codigo == kServicoEmOperacao) {
            perguntar = gravar = true;
        } else {
            logStatus(QStringLiteral("Status falha=") + QString::number(s.codigo));
            reg.CodigoStatus = s.codigo;
            reg.DataHoraRecebimento = agora;
            gravar = true;
        }
    }
    if (perguntar) {
        logStatus(QStringLiteral("Consulta Status"));
        QString mensagem;
        StatusServicoSEFAZ(reg, mensagem);
        // When asking fails, the received moment is now. An unforced check leaves code 0; a forced
        // one keeps a positive code returned, otherwise 108.
        if (!mensagem.isEmpty()) {
            logStatus(QStringLiteral("Ocorreu erro - 108: Codigo status=") +
                      QString::number(reg.CodigoStatus) + QLatin1Char('-') + reg.Motivo +
                      QStringLiteral(" Erro: ") + mensagem);
            reg.DataHoraRecebimento = agora;
            if (!forcado)
                reg.CodigoStatus = 0;
            else if (reg.CodigoStatus <= 0)
                reg.CodigoStatus = kServicoParalisado;
        }
    }
    // A fresh reused answer writes nothing, so its stored moment keeps aging.
    if (!gravar) return;
    logStatus(QStringLiteral("Atualiza DB Status=") + (forcado ? QStringLiteral("1") : QStringLiteral("0")));
    MapaLinha::Linha(QStringLiteral("nfestatussefaz"))
        .inteiro("nss_fg", "nss_fg", filial)
        .chave()
        .dataHora(QStringLiteral("nss_data_hora"), QStringLiteral("nss_data_hora"), reg.DataHoraRecebimento)
        .inteiro("nss_cod_status", "nss_cod_status", reg.CodigoStatus)
        .insereOuAtualiza(Canal());
}
