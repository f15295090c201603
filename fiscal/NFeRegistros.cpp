/*
 * Puts each NF-e and NFC-e record back to its value-initialized state, then sets the fields that
 * do not start at zero or empty: today's date or the current clock, and starting codes. The NF-e
 * and NFC-e parameter records reset their nested certificate, technical-responsible and CSRT
 * records through those records' own reset functions. Each call reads the clock anew.
 */
#include "fiscal/NFeRegistros.h"

#include "framework/DateUtil.h"

void Limpa_Registro_Certificado(TReg_Certificado& reg) {
    reg = TReg_Certificado{};
    // Both dates hold today as a day count from DateUtil::diasDeData, not zero.
    reg.DataEmissao = reg.DataValidade = DateUtil::diasDeData(QDate::currentDate());
}
void Limpa_Registro_RespTecnico(TReg_RespTecnico& reg) {
    reg = TReg_RespTecnico{};
}
void Limpa_Registro_CSRT(TReg_CSRT& reg) {
    reg = TReg_CSRT{};
}
void Limpa_Registro_CertificadoTerminal(TReg_CertificadoTerminal& reg) {
    reg = TReg_CertificadoTerminal{};
}

void Limpa_Registro_PARNFCE(TReg_PARNFCE& reg) {
    reg = TReg_PARNFCE{};
    // The whole-record reset left zero certificate dates, so this second reset gives them today's
    // dates.
    Limpa_Registro_Certificado(reg.Certificado);
    Limpa_Registro_RespTecnico(reg.RespTecnico);
    Limpa_Registro_CSRT(reg.CSRT);
}

void Limpa_Registro_PARNFE(TReg_PARNFE& reg) {
    reg = TReg_PARNFE{};
    Limpa_Registro_Certificado(reg.Certificado);
    Limpa_Registro_RespTecnico(reg.RespTecnico);
    Limpa_Registro_CSRT(reg.CSRT);
}

void Limpa_Registro_ID(TReg_ID& reg) {
    reg = TReg_ID{};
    // A single clock reading feeds all three fields, so they always agree.
    reg.DataEmissao = reg.DataSaidaEntrada = reg.HoraSaidaEntrada = QDateTime::currentDateTime();
    reg.TipoNF = 1;
    reg.TipoAmbiente = 1;
    reg.PresencaComprador = 1;
}

void Limpa_Registro_Emitente(TReg_Emitente& reg) {
    reg = TReg_Emitente{};
    reg.CRT = 2;
}
void Limpa_Registro_Entrega(TReg_Entrega& reg) {
    reg = TReg_Entrega{};
}
void Limpa_Registro_Retirada(TReg_Retirada& reg) {
    reg = TReg_Retirada{};
}
void Limpa_Registro_Destinatario(TReg_Destinatario& reg) {
    reg = TReg_Destinatario{};
    reg.IndIEDest = 2;
}
void Limpa_Registro_FormaPgto(TReg_FormaPgto& reg) {
    reg = TReg_FormaPgto{};
    reg.IndicadorPagamento = 2;
}
void Limpa_Registro_Item(TReg_Item& reg) {
    reg = TReg_Item{};
    // The product code starts as the text "0", not empty.
    reg.CodigoProduto = QStringLiteral("0");
    reg.ModalidadeBC = 2;
}
void Limpa_Registro_TotalNF(TReg_TotalNF& reg) {
    reg = TReg_TotalNF{};
    reg.ISSQNRegTrib = 2;
}
void Limpa_Registro_Transporte(TReg_Transporte& reg) {
    reg = TReg_Transporte{};
    reg.ModalidadeFrete = 4;
}
void Limpa_Registro_TransporteVolumes(TReg_TransporteVolumes& reg) {
    reg = TReg_TransporteVolumes{};
}
void Limpa_Registro_Cobranca(TReg_Cobranca& reg) {
    reg = TReg_Cobranca{};
}
void Limpa_Registro_Duplicata(TReg_Duplicata& reg) {
    reg = TReg_Duplicata{};
    // The due date starts as today.
    reg.DataVencimento = QDate::currentDate();
}
void Limpa_Registro_InfoAdicional(TReg_InfoAdicional& reg) {
    reg = TReg_InfoAdicional{};
}
void Limpa_Registro_DoctoFiscalRef(TReg_DoctoFiscalRef& reg) {
    reg = TReg_DoctoFiscalRef{};
    reg.Modelo2 = 3;
}
void Limpa_Registro_AutObterXML(TReg_AutObterXML& reg) {
    reg = TReg_AutObterXML{};
}
void Limpa_Registro_InfoIntermediador(TReg_InfoIntermediador& reg) {
    reg = TReg_InfoIntermediador{};
}

void Limpa_Registro_StatusServico(TReg_StatusServico& reg) {
    reg = TReg_StatusServico{};
    reg.Ambiente = 1;
    // Receipt and return time share one clock reading.
    reg.DataHoraRecebimento = reg.DataHoraRetorno = QDateTime::currentDateTime();
}

void Limpa_Registro_RetornoXML(TReg_RetornoXML& reg) {
    reg = TReg_RetornoXML{};
}

void Limpa_Registro_NFELCT(TReg_NFELCT& reg) {
    reg = TReg_NFELCT{};
    const QDateTime agora = QDateTime::currentDateTime();
    reg.lct_dt_processamento = reg.lct_dt_emissao = agora;
    // The hour text comes from the same reading as the dates, so it cannot fall into a different
    // second than they do.
    reg.lct_hr_processamento = DateUtil::textoHora(agora.time());
}
