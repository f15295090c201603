/*
 * Finds the PIS and COFINS taxation of a posting item and keeps it in regra_, pis_ and cofins_.
 * TribPIS_COFINS_FindByParams takes the branch's tax regime from a cache of scfemp and the CFOP's
 * PIS/COFINS class from TClass_CFOP. For classes 1 to 3 it first asks the product callback.
 * Otherwise it picks the partribpiscof rule with the longest matching NCM prefix, then loads the
 * PIS and COFINS registers that rule names. A register lookup skips its query when the cached
 * record already holds the requested code.
 */
#include "masterdata/uClass_PIS_COFINS.h"

#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Mensagem.h"
#include "framework/UtilDLL_Texto.h"
#include "framework/UtilTributacao.h"
#include "masterdata/uClass_CFOP.h"
#include "platform/host/dk_cmyf.h"

namespace {

// CFOP operation types of each PIS/COFINS operation 0 to 12.
const std::initializer_list<int> kOperacoes[] = {
    {0, 1}, {7, 9}, {26, 27}, {19, 20, 32, 33}, {17, 18}, {2, 3, 4, 5}, {12, 13, 22, 23},
    {6, 8}, {10, 11}, {14, 28}, {15, 16}, {24, 25}, {31},
};


// Resets every field to its default and keeps only the CST kind; used when no rule applies.
void limpaCad(TReg_CadPISCOFINS& r, std::uint8_t tipoCST) {
    r = TReg_CadPISCOFINS{};
    r.TipoCST = tipoCST;
}

}  // namespace

TClass_PIS_COFINS::TClass_PIS_COFINS(int canal, TBuscaPISCOFINSProduto buscaProduto)
    : TClass_Base(canal, QStringLiteral("TClass_PIS_COFINS")), buscaProduto_(std::move(buscaProduto)) {}

int TClass_PIS_COFINS::TribPIS_COFINS_GetOperacaoByNatOper(int tipo) {
    for (int op = 0; op < static_cast<int>(std::size(kOperacoes)); ++op)
        for (int t : kOperacoes[op])
            if (t == tipo) return op;
    throw Exception(QStringLiteral("Erro em \"TribPIS_COFINS_GetOperacaoByNatOper\": não foi possível identificar "
                                   "operação PIS/COFINS"));
}

// Splits at four decimal digits: 1234567 gives alta 123 and baixa 4567.
void TClass_PIS_COFINS::Decode_Sequencia(std::int32_t numero, std::int32_t& alta, std::int32_t& baixa) {
    alta = numero / 10000;
    baixa = numero % 10000;
}

std::bitset<16> TClass_PIS_COFINS::Decode_Operacoes(const QString& texto) {
    std::bitset<16> ops;
    // Items that are not integers, or that fall outside 0 to 15, are skipped: "1, 3,x,20" sets
    // bits 1 and 3.
    for (const QString& parte : texto.split(u',')) {
        bool ok = false;
        const int n = parte.trimmed().toInt(&ok);
        if (ok && n >= 0 && n < 16) ops.set(n);
    }
    return ops;
}

QString TClass_PIS_COFINS::Monta_FiltroNCM(const QString& ncm) {
    QStringList termos;
    // Builds every prefix from longest to shortest, then the empty NCM as a catch-all: "8471"
    // gives 8471, 847, 84, 8 and "". The text is pasted into the statement, and
    // TribPIS_COFINS_FindByParams passes digits only.
    for (qsizetype n = ncm.size(); n >= 1; --n) termos << QStringLiteral("tpc_ncm = \"%1\"").arg(ncm.left(n));
    termos << QStringLiteral("tpc_ncm = \"\"");
    return termos.join(QStringLiteral(" or "));
}

QString TClass_PIS_COFINS::regimeDaFilial(std::int32_t filial, int& regime) {
    // scfemp is read into regimes_ once per instance; it is read again only after the map has been
    // cleared.
    if (regimes_.isEmpty()) {
        Envia_SQL(QStringLiteral("select scf_fg, scf_enquadramento from scfemp"));
        MapaLinha::Valores(Canal()).add(SQL_SEM_PARAMETROS, QString());
        Exec_SQL(Canal(), EXEC_ABRIR);
        while (!Exec_SQL(Canal(), EXEC_EOF)) {
            const std::int32_t fg = LeituraCampos::Inteiro(Canal(), QStringLiteral("scf_fg"));
            const int enq = LeituraCampos::InteiroPadrao(Canal(), QStringLiteral("scf_enquadramento"), -1);
            // Only the requested branch without a regime stops the load. The warning shows once
            // per instance, the cache is dropped so the next call reads again, and kEof is
            // returned. Other branches without a regime are cached as -1 and later give
            // "Enquadramento não localizado".
            if (enq == -1 && fg == filial) {
                if (avisar_) {
                    Mensagem_Titulo(QStringLiteral("O campo \"Enquadramento tributário\" (Cadastro de Filiais - KEL405) "
                                                   "não foi informado para a filial %1. Favor parametrizar esta "
                                                   "informação para a empresa/filial acessando Parâmetros->Filiais"
                                                   "\r\r Continuarei normalmente...")
                                        .arg(filial),
                                    0, QStringLiteral("Enquadramento tributário"));
                    avisar_ = false;
                }
                regimes_.clear();
                return Status::kEof;
            }
            regimes_.insert(fg, enq);
            Exec_SQL(Canal(), EXEC_PROXIMO);
        }
    }
    // A branch missing from scfemp throws instead of returning a status.
    if (!regimes_.contains(filial)) throw Exception(QStringLiteral("Filial \"%1\" inexistente!").arg(filial));
    regime = regimes_.value(filial);
    if (regime < 0 || regime > 9) return QStringLiteral("Enquadramento não localizado");
    return QString();
}

int TClass_PIS_COFINS::Get_RegimePISCOFINS(int enquadramento) {
    // 1 gives 1, 2 or 3 give 2, and anything else gives 0; the result is the value bound against
    // tpc_enquadramento.
    return enquadramento == 1 ? 1 : (enquadramento == 2 || enquadramento == 3) ? 2 : 0;
}

void TClass_PIS_COFINS::TribPIS_COFINS_FindByParams(std::int32_t filial, const QString& ncm, const QString& suframa,
                                                    std::int32_t produto, std::int32_t cfop, int tipoOperacaoCFOP,
                                                    const QDate& emissao, QString& status) {
    Protege(QStringLiteral("TribPIS_COFINS_FindByParams"), [&] {
        status = Status::kErroDefault;
        int regime = 0;
        if (const QString s = regimeDaFilial(filial, regime); !s.isEmpty()) {
            status = s;
            return;
        }
        const int regimeRegra = Get_RegimePISCOFINS(regime);
        const std::uint8_t operacaoCFOP = TClass_CFOP(Canal()).GetOperacaoCFOP_PISCOFINS(cfop);
        // Only CFOP classes 1 to 3 try the product callback; an answer that tests false falls
        // through to the rule table.
        const bool porProduto = operacaoCFOP >= 1 && operacaoCFOP <= 3;
        if (porProduto && buscaProduto_) {
            if (const auto t = buscaProduto_(produto, cfop, emissao, static_cast<std::uint8_t>(regime), operacaoCFOP)) {
                // The product answer sets rates and CST directly and zeroes the register codes, so
                // no register query follows.
                pis_ = {0, QString(), t->PercPIS, t->TipoCST};
                cofins_ = {0, QString(), t->PercCOFINS, t->TipoCST};
                regra_.CodPIS = regra_.CodCOFINS = 0;
                regra_.CodLei = t->CodLei;
                status.clear();
                return;
            }
        }
        QString digitos;
        // Dots and other separators are dropped: "8471.30.12" becomes "84713012".
        for (const QChar c : ncm)
            if (c.isDigit()) digitos.append(c);
        if (digitos.isEmpty()) {
            status = QStringLiteral("NCM não informado. Impossível determinar tributação PIS/COFINS de lançamento");
            return;
        }
        const int operacao = TribPIS_COFINS_GetOperacaoByNatOper(tipoOperacaoCFOP);
        // Rows come ordered by NCM length, longest first, so the first row read is the most
        // specific matching prefix.
        Envia_SQL(QStringLiteral("select partribpiscof.*, length(tpc_ncm) as tamanho_ncm from partribpiscof") +
                  QStringLiteral(" where tpc_enquadramento=:enq and ( ") + Monta_FiltroNCM(digitos) +
                  QStringLiteral(" )") +
                  QStringLiteral(" and tpc_dt_vigencia_inicial <= :emissini and tpc_dt_vigencia_final >= :emissfim") +
                  // Whole items of the comma lists: a bare text search let operation 1 take a rule of
                  // operation 10 and CFOP 102 a rule of CFOP 5102.
                  QStringLiteral(" and concat(',', replace(tpc_operacoes, ' ', ''), ',') like :oper and "
                                 "concat(',', replace(tpc_cfops, ' ', ''), ',') like :cfop and "
                                 "tpc_tipo_comercializacao=:tipocoml") +
                  QStringLiteral(" order by tamanho_ncm desc"));
        // The emission date is bound twice, once for each end of the validity range.
        const QString data = emissao.toString(QStringLiteral("dd/MM/yyyy"));
        MapaLinha::Valores valores(Canal());
        valores.add(SQL_INTEIRO, QString::number(regimeRegra));
        valores.add(SQL_DATA, data);
        valores.add(SQL_DATA, data);
        // For operation 1 the pattern "%,1,%" matches ",1,3," but not ",10,".
        valores.add(SQL_TEXTO, QStringLiteral("%,%1,%").arg(operacao));
        valores.add(SQL_TEXTO, QStringLiteral("%,%1,%").arg(cfop));
        // Any non-empty SUFRAMA text selects tipo_comercializacao 1.
        valores.add(SQL_INTEIRO, suframa.isEmpty() ? QStringLiteral("0") : QStringLiteral("1"));
        Exec_SQL(Canal(), EXEC_ABRIR);
        if (Exec_SQL(Canal(), EXEC_EOF)) {
            // With no rule, the CST kind depends on the class and the CFOP's first digit. CFOP
            // 5102 outside classes 1 to 3 gives 10, CFOP 1102 gives 32, and any class from 1 to 3
            // gives 8.
            const QChar d = QString::number(cfop).at(0);
            const std::uint8_t padrao = porProduto ? 8 : (d == u'1' || d == u'2' || d == u'3') ? 32 : 10;
            limpaCad(pis_, padrao);
            limpaCad(cofins_, padrao);
            regra_.CodPIS = regra_.CodCOFINS = regra_.CodLei = 0;
            status.clear();
            return;
        }
        // The COFINS lookup runs only when the PIS lookup left status empty; its status becomes
        // the call's final status.
        MoveSQLToRecord_TribPISCOFINS();
        Consultar_CadPIS(regra_.CodPIS, filial, status);
        if (!status.isEmpty()) return;
        Consultar_CadCOFINS(regra_.CodCOFINS, filial, status);
    });
}

namespace {
// A rule's row beside its sequence (split in two) and its operations (a list of flags), which are
// decoded from their columns.
using T = TReg_TribPISCOFINS;
using MapaLinha::Forma;
void leSequencia(int canal, const QString& coluna, T& r) {
    TClass_PIS_COFINS::Decode_Sequencia(LeituraCampos::Inteiro(canal, coluna), r.SeqAlta, r.SeqBaixa);
}
void leOperacoes(int canal, const QString& coluna, T& r) {
    r.Operacoes = TClass_PIS_COFINS::Decode_Operacoes(LeituraCampos::TextoLongo(canal, coluna));
}
const MapaLinha::Tabela<T> kTribPISCOFINS{
    "partribpiscof",
    {{"tpc_seq", "seq", MapaLinha::Funcoes<T>{nullptr, leSequencia}},
     {"tpc_enquadramento", "enquadramento", Forma::Inteiro, &T::Enquadramento},
     {"tpc_ncm", "ncm", Forma::Texto, &T::NCM},
     {"tpc_dt_vigencia_inicial", "dt_vigencia_inicial", Forma::Data, &T::VigenciaInicial},
     {"tpc_dt_vigencia_final", "dt_vigencia_final", Forma::Data, &T::VigenciaFinal},
     {"tpc_cfops", "cfops", Forma::TextoLongo, &T::CFOPs},
     {"tpc_tipo_comercializacao", "tipo_comercializacao", Forma::Inteiro, &T::TipoComercializacao},
     {"tpc_cod_pis", "cod_pis", Forma::Inteiro, &T::CodPIS},
     {"tpc_cod_cofins", "cod_cofins", Forma::Inteiro, &T::CodCOFINS},
     {"tpc_cod_lei", "cod_lei", Forma::Inteiro, &T::CodLei},
     {"tpc_operacoes", "operacoes", MapaLinha::Funcoes<T>{nullptr, leOperacoes}}}};

// The PIS and the COFINS registers share their columns under their own prefixes; the CST kind is
// looked up from the code the row holds.
using C = TReg_CadPISCOFINS;
// An empty or non-numeric cst reads as 0 before the kind is looked up.
void leCst(int canal, const QString& coluna, C& r) {
    r.TipoCST = Get_CSTPisCofins_ByCodigo(LeituraCampos::InteiroPadrao(canal, coluna, 0), 0);
}
const MapaLinha::Tabela<C> kCadPISCOFINS{
    "",
    {{"codigo", "codigo", Forma::Inteiro, &C::Codigo, MapaLinha::SeNaoNumero{0}},
     {"descricao", "descricao", Forma::Texto, &C::Descricao},
     {"aliquota", "aliquota", Forma::Dec4, &C::Aliquota},
     {"cst", "cst", MapaLinha::Funcoes<C>{nullptr, leCst}}}};
}  // namespace

// Reads into a local record first, so if the strict read throws, regra_ keeps the previous rule.
void TClass_PIS_COFINS::MoveSQLToRecord_TribPISCOFINS() {
    const int c = Canal();
    TReg_TribPISCOFINS r;
    MapaLinha::le(c, kTribPISCOFINS, r, MapaLinha::Leitura::Estrita);
    regra_ = r;
}

void TClass_PIS_COFINS::Consultar_CadPIS(std::int32_t codigo, std::int32_t filial, QString& status) {
    Protege(QStringLiteral("Consultar_CadPIS"), [&] { consultarCad(true, codigo, filial, status); });
}

void TClass_PIS_COFINS::Consultar_CadCOFINS(std::int32_t codigo, std::int32_t filial, QString& status) {
    Protege(QStringLiteral("Consultar_CadCOFINS"), [&] { consultarCad(false, codigo, filial, status); });
}

void TClass_PIS_COFINS::consultarCad(bool pis, std::int32_t codigo, std::int32_t filial, QString& status) {
    status = Status::kErroDefault;
    if (!Pode_Consultar()) {
        status = QStringLiteral("Usuário %1 sem acesso a consultar").arg(ParametrosHost::UsuarioLogado());
        return;
    }
    // Codes below 1 are refused before the cache test, so a cache marked -1 is never matched.
    if (codigo < 1) {
        status = QStringLiteral("Falta informar %1").arg(QStringLiteral("CÓDIGO"));
        return;
    }
    TReg_CadPISCOFINS& cache = pis ? pis_ : cofins_;
    // A cached record with the same code answers without a query; PIS and COFINS each have their
    // own cache, pis_ and cofins_.
    if (cache.Codigo == codigo) {
        status.clear();
        return;
    }
    Valida_Tabela(Canal());
    const QString p = pis ? QStringLiteral("pis") : QStringLiteral("cof");
    const QString t1 = pis ? QStringLiteral("parpis1") : QStringLiteral("parcof1");
    const QString t2 = pis ? QStringLiteral("parpis2") : QStringLiteral("parcof2");
    // When Versao_Minima_Atendida holds, the register is read from the first table alone.
    // Otherwise it is joined to the second table for its rate, limited to the branch, or to any
    // branch when filial is 0.
    const bool versaoNova = Versao_Minima_Atendida(QStringLiteral("138.1"));
    if (versaoNova) {
        Envia_SQL(QStringLiteral("select * from %1 where %2_codigo=:codigo").arg(t1, p));
        MapaLinha::Valores(Canal()).add(SQL_INTEIRO, QString::number(codigo));
    } else {
        Envia_SQL(QStringLiteral("select %1.%3_codigo, %1.%3_descricao, %1.%3_cst, %2.%3_aliquota from %1 inner join "
                                 "%2 on %1.%3_codigo=%2.%3_codigo where %1.%3_codigo=:codigo and (%2.%3_fg=:fg or "
                                 ":fg=0)")
                      .arg(t1, t2, p));
        MapaLinha::Valores valores(Canal());
        valores.add(SQL_INTEIRO, QString::number(codigo));
        valores.add(SQL_INTEIRO, QString::number(filial));
    }
    Exec_SQL(Canal(), EXEC_ABRIR);
    if (Exec_SQL(Canal(), EXEC_EOF)) {
        cache.Codigo = -1;  // the next call queries again
        status = Status::kEof;
        return;
    }
    pis ? MoveSQLToRecord_CadPIS() : MoveSQLToRecord_CadCOFINS();
    status.clear();
}

void TClass_PIS_COFINS::MoveSQLToRecord_CadPIS() {
    Protege(QStringLiteral("MoveSQLToRecord_CadPIS"), [&] { moveSQLToRecord_Cad(true); });
}

void TClass_PIS_COFINS::MoveSQLToRecord_CadCOFINS() {
    Protege(QStringLiteral("MoveSQLToRecord_CadCOFINS"), [&] { moveSQLToRecord_Cad(false); });
}

void TClass_PIS_COFINS::moveSQLToRecord_Cad(bool pis) {
    const int c = Canal();
    const QString p = pis ? QStringLiteral("pis_") : QStringLiteral("cof_");
    TReg_CadPISCOFINS r;
    // Branda reading with the pis_ or cof_ prefix, so one column map serves both registers.
    MapaLinha::le(c, kCadPISCOFINS, r, MapaLinha::Leitura::Branda, p);
    (pis ? pis_ : cofins_) = r;
}
