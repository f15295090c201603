/*
 * Resets the S@T records by assigning a default-constructed record, keeping the fields a caller
 * must not lose. It also builds the pipe-joined text that names a note, derives a coupon key from
 * a sale key, and decodes the device's pipe-separated reply into TReg_DADOS.
 */
#include "consumer_fiscal/UtilSAT.h"

#include <QStringList>

#include "framework/LeituraCampos.h"
#include "framework/UtilDLL_Mensagem.h"
#include "framework/UtilDLL_Texto.h"

void Init_Reg_SATLCT(TReg_SATLCT& reg) {
    reg = TReg_SATLCT();
    reg.lct_dt_emissao = QDateTime::currentDateTime();
    // The time text comes from the same instant as the date-time, so the two always agree.
    reg.lct_hr_emissao = reg.lct_dt_emissao.time().toString(QStringLiteral("HH:mm:ss"));
}

void Init_Reg_SATCMD(TReg_SATCMD& reg) {
    // Saved before the reset and put back, so only the date-time survives.
    const QDateTime dataHora = reg.cmd_data_hora;
    reg = TReg_SATCMD();
    reg.cmd_data_hora = dataHora;
}

void Init_Reg_DADOS(TReg_DADOS& reg) {
    reg = TReg_DADOS();
}

void Init_Reg_CertificadoSAT(TReg_CertificadoSAT& reg) {
    reg = TReg_CertificadoSAT();
    reg.Data1 = reg.Data2 = QDateTime::currentDateTime();
}

void Init_Reg_SATPAR(TReg_SATPAR& reg) {
    const QString filial = reg.par_fg;
    reg = TReg_SATPAR();
    reg.par_fg = filial;
    // Re-run on the certificate so Data1 and Data2 hold the current clock rather than null
    // date-times.
    Init_Reg_CertificadoSAT(reg.Certificado);
}

void Encode_ChaveVendaSAT(const TReg_ChaveNotaTipo& chave, bool flag, QString& texto) {
    // Example: FG 1, Nota 250, Tipo 14, Serie "1", flag true gives "1|250|14|1|1".
    texto = QStringList{QString::number(chave.FG), QString::number(chave.Nota), QString::number(chave.Tipo),
                        chave.Serie, flag ? QStringLiteral("1") : QStringLiteral("0")}
                .join(QLatin1Char('|'));
}

void Get_ChaveSATLCT_ByChaveVenda(const TReg_ChaveNotaVenda& venda, TReg_ChaveNotaTipo& chave) {
    chave.FG = venda.FG;
    chave.Serie = venda.Serie;
    // Example: 4294967301 keeps its low 32 bits and becomes 5; a value with bit 31 set comes out
    // negative.
    chave.Nota = static_cast<std::int32_t>(static_cast<std::uint32_t>(venda.Nota & 0xFFFFFFFF));
    chave.Tipo = TClass_Venda::Get_NumTipo(venda.Operacao);
}

void Decode_RetornoSAT(const QString& retorno, TReg_DADOS& dados) {
    // Reset first, so a short reply leaves every number at 0.
    Init_Reg_DADOS(dados);
    QStringList itens;
    Explode_Char(retorno, QLatin1Char('|'), itens);
    if (itens.size() < 6) {
        dados.Mensagem = kSATErroComunicacao;
        dados.MensagemSEFAZ = QStringLiteral("000");
        return;
    }
    // Each numeric item is read with LeituraCampos::InteiroOuPadrao, falling back to 0.
    const auto numero = [&](int i) { return LeituraCampos::InteiroOuPadrao(itens.at(i), 0); };
    // Example: "12|6000|0|ok|100|texto" gives Sessao 12, CodigoRetorno 6000, CodigoRetorno2 0,
    // CodigoSEFAZ 100, and "texto" is shown to the user.
    dados.Sessao = numero(0);
    dados.CodigoRetorno = numero(1);
    dados.CodigoRetorno2 = numero(2);
    dados.Mensagem = itens.at(3);
    dados.CodigoSEFAZ = numero(4);
    dados.MensagemSEFAZ = itens.at(5);
    // A SEFAZ code of 0 or below shows nothing.
    if (dados.CodigoSEFAZ > 0) Mensagem(0, dados.MensagemSEFAZ, 1, 0);
}
