// The small rules the NF-e builders share: engine codes of the tax codes, destination and type of
// a note, the numeric code of the access key, the layout version, FCP and FECP texts, item texts,
// the referenced NFC-e, CST 51 deferral data, the branch's environment and the effective ICMS.

#include <QRegularExpression>
#include <algorithm>

#include "fiscal/uClass_NFe.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Mensagem.h"
#include "framework/UtilTributacao.h"
#include "platform/host/dk_cmyf.h"
#include "products/uClass_Produto.h"
#include "tax/NotaImposto.h"
#include "tax/uClass_Impostos.h"

// ---- engine codes of the tax codes -------------------------------------------------------------

int TClass_NFe::Get_CSTICMSNFe(int indice) {
    // Indices 0 to 5 pass through unchanged and 6 to 9 move up by one (index 6 gives 7). Any other
    // index, negatives included, gives 13, so the result is never 6, 11 or 12.
    if (indice >= 0 && indice <= 5) return indice;
    if (indice >= 6 && indice <= 9) return indice + 1;
    return 13;
}

// Indices 11 to 20 become 1 to 10 (index 11 gives 1). Any index outside that range also gives 1,
// so out-of-range input cannot be told apart from index 11.
int TClass_NFe::Get_CSOSNNFe(int indice) {
    return indice >= 11 && indice <= 20 ? indice - 10 : 1;
}

// An origin outside 0 to 8 falls back to 0.
int TClass_NFe::Get_OrigemNFe(int origem) {
    return origem >= 0 && origem <= 8 ? origem : 0;
}

// The engine code is the CST's rank among all kQtdeTiposCSTPisCofins known codes, found by
// counting how many are smaller. With known codes 1, 2, 49 and 50, the ordinal of 49 gives 2. An
// ordinal without a code reads -1 and gives 0, the same as the lowest code.
int TClass_NFe::Get_CSTPISNFe(int ordinal) {
    const int cst = Get_CodigoCSTPisCofins(ordinal, -1);
    if (cst < 0) return 0;
    int posicao = 0;
    for (int k = 0; k < kQtdeTiposCSTPisCofins; ++k)
        if (Get_CodigoCSTPisCofins(k, -1) < cst) ++posicao;
    return posicao;
}

// COFINS ranks over the same CST list as PIS, so its engine code is the PIS one.
int TClass_NFe::Get_CSTCOFINSNFe(int ordinal) {
    return Get_CSTPISNFe(ordinal);
}

// ---- destination, type and numeric code --------------------------------------------------------

int TClass_NFe::Get_IdDestino_ByUF(const QString& ufA, const QString& ufB, const QString& ie, int flag) {
    // The same UF always gives 1. Across UFs, the result is 1 only when the IE has no digit and
    // flag is 1 (for example "ISENTO" with flag 1, or an empty IE). Every other case gives 2.
    if (ufA == ufB) return 1;
    static const QRegularExpression digito(QStringLiteral("[0-9]"));
    return !ie.contains(digito) && flag == 1 ? 1 : 2;
}

// The first character of the CFOP decides: 5102 gives 1 and 1202 gives 0. A first digit of 0, 4, 8
// or 9, or the minus sign of a negative CFOP, gives -1.
int TClass_NFe::Get_TipoNF_ByCFOP(int cfop) {
    switch (QString::number(cfop).at(0).unicode()) {
        case '5':
        case '6':
        case '7':
            return 1;
        case '1':
        case '2':
        case '3':
            return 0;
        default:
            return -1;
    }
}

// Only first digits 1 and 5 give 1 and only 2 and 6 give 2. A CFOP starting with 3 or 7 gives -1
// like any other.
int TClass_NFe::Get_IdDestino_ByCFOP(int cfop) {
    switch (QString::number(cfop).at(0).unicode()) {
        case '1':
        case '5':
            return 1;
        case '2':
        case '6':
            return 2;
        default:
            return -1;
    }
}

// Reads the time as fixed positions (seconds, then minutes, then hours) followed by the date's
// first two characters. Hora "14:05:09" with data "23/..." gives "09051423". Shorter inputs give
// fewer characters, which the padding below fills.
QString TClass_NFe::Gerar_CodigoNumerico(const QString& hora, const QString& data) {
    const QString texto = hora.mid(6, 2) + hora.mid(3, 2) + hora.mid(0, 2) + data.mid(0, 2);
    bool ok = false;
    const qlonglong codigo = texto.toLongLong(&ok);
    // Empty or non-numeric text raises an exception instead of producing a code.
    if (!ok || texto.isEmpty() || !isNumerico(texto))
        throw Exception(QStringLiteral("'%1' não é um valor inteiro válido").arg(texto));
    // Left-pads with zeros to 8 digits, so "905" becomes "00000905".
    return QStringLiteral("%1").arg(codigo, 8, 10, QLatin1Char('0'));
}

// A record read with a tipo_operacao of 0 or more keeps its stored layout version. Only the -1
// default, which a missing nfelct1 row leaves, falls back to the configured version.
Currency TClass_NFe::Get_VersaoNFe(int versaoConfigurada, const TReg_NFELCT& reg) {
    return reg.lct_tipo_operacao >= 0 ? reg.lct_versao_nfe : Get_VersaoLayoutNFe(versaoConfigurada);
}

// ---- FCP and FECP texts ------------------------------------------------------------------------

void TClass_NFe::Add_InfoFCP(const TReg_TotalNF& total, QStringList& info) {
    // Only positive totals add a line. Zero or negative totals add nothing.
    if (total.ValorTotalFCP > Currency())
        info << QStringLiteral("FCP Vlr. R$ ") + Formata_ValorMoeda(total.ValorTotalFCP);
    if (total.ValorTotalFCPST > Currency())
        info << QStringLiteral("FCP ST Vlr. R$ ") + Formata_ValorMoeda(total.ValorTotalFCPST);
}

namespace {

// "#0.00##": two to four decimals.
QString percentualFECP(Currency aliquota) {
    // Writes four decimals, then drops trailing zeros while more than two decimals remain. 2.5000
    // becomes "2.50%" and 1.2340 becomes "1.234%".
    QString t = aliquota.toString(4);
    while (t.endsWith(QLatin1Char('0')) && t.size() - t.indexOf(QLatin1Char('.')) > 3) t.chop(1);
    return t + QLatin1Char('%');
}

}  // namespace

// Appends the phrase after "; " when text already exists, then cuts the whole text to
// tamanhoMaximo. A text already at the limit therefore keeps none of the new phrase. Returns true
// only when a positive FECP value was written; zero or negative writes the no-charge sentence.
bool TClass_NFe::Add_InfoFECP(QString& texto, int tamanhoMaximo, Currency base, Currency aliquota,
                              Currency valor) {
    const bool cobra = valor > Currency();
    const QString frase =
        cobra ? QStringLiteral("Base de Cálculo FECP R$") + base.toString(2) +
                    QStringLiteral(" - Alíquota FECP ") + percentualFECP(aliquota) +
                    QStringLiteral(" - Valor FECP a Recolher R$") + valor.toString(2)
              : QStringLiteral(
                    "Não há Cobrança do Adicional de Alíquotas para o produto e/ou Serviço comercializado");
    texto =
        (texto + (texto.isEmpty() ? QString() : QStringLiteral("; ")) + frase.trimmed()).left(tamanhoMaximo);
    return cobra;
}

// ---- item texts --------------------------------------------------------------------------------

void TClass_NFe::Descricao_AddNomeLaboratorio(TClass_Produto& produto, QString& texto, int tamanhoMaximo,
                                              QString& status) {
    // On success status ends empty. A failed group lookup returns with that lookup's status and
    // the text untouched. An exception's message replaces status.
    status = QStringLiteral("Descricao_AddNomeLaboratorio - --ERRO DEFAULT");
    try {
        TReg_ESTCAD reg;
        produto.Get_Reg_ESTCAD(reg);
        std::uint8_t grupo = 0;
        produto.Get_GrupoPrincipal(reg.TipoProduto, grupo, status);
        if (!status.isEmpty()) return;
        Descricao_AddNomeLaboratorio(reg, grupo, texto, tamanhoMaximo);
        status.clear();
    } catch (const std::exception& e) {
        status = QString::fromUtf8(e.what());
    }
}

void TClass_NFe::Descricao_AddNomeLaboratorio(const TReg_ESTCAD& reg, std::uint8_t grupo, QString& texto,
                                              int tamanhoMaximo) {
    // Only these main groups append " - Lab./Fabr. " with the lab name, cut to the limit. The
    // label is added even when the name is empty.
    static const int comLaboratorio[] = {0, 2, 5, 6, 7, 10, 11, 12, 13, 17};
    if (std::find(std::begin(comLaboratorio), std::end(comLaboratorio), grupo) != std::end(comLaboratorio))
        texto = (texto + QStringLiteral(" - Lab./Fabr. ") + reg.NomeLab).left(tamanhoMaximo);
}

// Keeps the first ten characters, trimmed, within the limit: "  Caixa com 12" becomes "Caixa co".
void TClass_NFe::Reduz_InfoItem(QString& texto, int tamanhoMaximo) {
    texto = texto.left(10).trimmed().left(tamanhoMaximo);
}

bool TClass_NFe::isRejeicaoTamanhoXML(const TReg_NFELCT& reg) {
    // Only records in situacao 0 or 3 can qualify. The messages are compared in upper case, so
    // their case does not matter.
    if (reg.lct_situacao != 0 && reg.lct_situacao != 3) return false;
    const QString motivo = reg.lct_last_status.toUpper();
    return reg.lct_last_status_cod == 214 ||
           motivo.contains(QStringLiteral("TAMANHO DA MENSAGEM EXCEDEU O LIMITE ESTABELECIDO")) ||
           motivo.contains(QStringLiteral("TAMANHO DO XML DE DADOS SUPERIOR A 500 KBYTES"));
}

// ---- readings ----------------------------------------------------------------------------------

void TClass_NFe::NFCeDoctoFiscalRef(const TReg_ChaveNotaTipo& chave, QString& chaveAcesso) {
    // Reads nfcelct, not nfelct. The key is cleared first, so a note without a row leaves it empty
    // rather than keeping an earlier value.
    Protege(QStringLiteral("NFCeDoctoFiscalRef"), [&] {
        chaveAcesso.clear();
        Envia_SQL(
            QStringLiteral("select lct_chave_nfe from nfcelct  where lct_fg = :fg and lct_nota = :nota "
                           "and lct_tipo = :tipo and lct_serie = :serie"));
        MapaLinha::Valores v(Canal());
        v.inteiro(chave.FG);
        v.inteiro(chave.Nota);
        v.inteiro(chave.Tipo);
        v.texto(chave.Serie);
        Exec_SQL(Canal(), EXEC_ABRIR);
        if (!Exec_SQL(Canal(), EXEC_EOF))
            chaveAcesso = LeituraCampos::Texto(Canal(), QStringLiteral("lct_chave_nfe"));
    });
}

void TClass_NFe::GetReducao_CST51_ByTrib(int tributacao, TReg_PARICM1& icms) {
    Protege(QStringLiteral("GetReducao_CST51_ByTrib"), [&] {
        icms = TReg_PARICM1{};  // CST index 0, CSOSN index 11 (CSOSN 101), everything else empty
        // A tributacao of zero or less keeps the reset defaults without reading anything.
        if (tributacao <= 0) return;
        TClass_Impostos impostos(Get_TabelaAux());
        QString status;
        impostos.Consultar_PARICM1(filial_, QString::number(tributacao), false, status);
        // A missing row (EOF) keeps the defaults silently. Any other failure is shown by Mensagem
        // and also keeps the defaults.
        if (status.isEmpty())
            impostos.Get_Reg_PARICM1(icms);
        else if (status != Status::kEof)
            Mensagem(0, status, 0, 0);
    });
}

// Any empty or non-numeric value reads as 0.
int TClass_NFe::Get_AmbienteNFe(int filial) {
    return Protege(QStringLiteral("Get_AmbienteNFe"), [&] {
        const QString valor = Executa_SQL_Retorna(
            Canal(),
            QStringLiteral("SELECT nfe_ambiente FROM parnfe WHERE nfe_fg = ") + QString::number(filial),
            QStringLiteral("nfe_ambiente"));
        bool ok = false;
        const int ambiente = valor.trimmed().toInt(&ok);
        return ok ? ambiente : 0;
    });
}

void TClass_NFe::Set_ICMSEfetivoItem(const TNI_ChaveItem& chave, TReg_Item& item,
                                     const TNI_LctoICMSEfetivo* efetivo) {
    // A null pointer leaves the item untouched. Otherwise the tag is set, the reduction percentage
    // zeroed, and base, rate and value copied.
    if (!efetivo) return;
    item.TagICMSEfetivo = 1;
    item.PercentualRedBCEfet = Currency();
    item.ValorBCEfet = efetivo->lct_base;
    item.AliquotaICMSEfet = efetivo->lct_aliquota;
    item.ValorICMSEfet = efetivo->lct_valor;
}
