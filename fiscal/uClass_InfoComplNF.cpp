/*
 * Manages complementary-information texts for fiscal notes. It loads text definitions through a
 * filtered query into lista_, or reads one by code into atual_. It picks the definition codes that
 * fit a note's CFOP kind and CFOPs. It fills "@@" variables from values set beforehand, and stores
 * and reads back the final texts of a note. Stored numeric codes become enums or flags through
 * strict converters that raise an Exception for unknown codes. The expected order is
 * CarregaLst_InfoComplNF before Count/GetLst, and Set_ValorCampo (first call with limpar) before
 * Substitui_Campos, since valores_ persists between notes.
 */
#include "fiscal/uClass_InfoComplNF.h"

#include <algorithm>

#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Texto.h"
#include "platform/host/dk_cmyf.h"

namespace {

namespace LC = LeituraCampos;

const QString kClasseInfoCompl = QStringLiteral("TClass_InfoComplNF");
// A variable in a text is this prefix followed by a name from NomesCampos, for example
// "@@BASEICMS".
const QString kMarcador = QStringLiteral("@@");

// For Get_TipoByNum(7) the message reads: Get_TipoByNum: Tipo "7" não reconhecido.
[[noreturn]] void codigoNaoReconhecido(const QString& prefixo, int codigo) {
    throw Exception(prefixo + QLatin1Char('"') + QString::number(codigo) +
                    QStringLiteral("\" não reconhecido"));
}

// The pieces of a comma list, blanks around each removed, empty pieces dropped.
QStringList itensLista(const QString& lista) {
    QStringList itens;
    // Example: " 5102, ,5403 " gives ["5102", "5403"].
    for (const QString& p : lista.split(QLatin1Char(','))) {
        const QString t = p.trimmed();
        if (!t.isEmpty()) itens << t;
    }
    return itens;
}

// One bracketed group "(col like :p0 or col like :p1 ...)" of the loader, its values bound as
// "%item%" so that a list item never becomes part of the statement.
QString grupoLike(const QString& coluna, const QString& prefixo, const QStringList& itens,
                  MapaLinha::ValoresNomeados& valores) {
    // Example: column inf_cfops, prefix "cfop", items ["5102", "5403"] gives " and (inf_cfops like
    // :cfop0 or inf_cfops like :cfop1)" with "%5102%" and "%5403%" bound. Matching is by
    // substring, so an item 510 also matches a stored 5102.
    QStringList condicoes;
    for (int i = 0; i < itens.size(); ++i) {
        const QString nome = prefixo + QString::number(i);
        condicoes << coluna + QStringLiteral(" like :") + nome;
        valores.texto(nome, QLatin1Char('%') + Escapa_Like(itens.at(i)) + QLatin1Char('%'));
    }
    // Items inside one group are OR-ed, and the group is AND-ed with the rest of the query, so a
    // definition passes when its column holds any one item of that list.
    return QStringLiteral(" and (") + condicoes.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

using Forma = MapaLinha::Forma;
using RI = TReg_InfoComplNF;

// A kind stored as its code: empty is 0, anything else must be a number that names a kind.
template <auto Campo, auto Tipo>
void leCodigo(int canal, const QString& coluna, RI& r) {
    // The code goes through the converter, so an unknown value raises. An empty column gives
    // Tipo(0): SEFAZ origin, kind 0, false flags. For the concession act, 0 is not a known code,
    // so an empty inf_ato_concessorio_sefaz raises.
    r.*Campo = Tipo(LC::InteiroVazio(canal, coluna));
}

// Only the read function is supplied; the other slot of Funcoes is left null.
template <auto Campo, auto Tipo>
MapaLinha::Coluna<RI> codigo(const char* coluna) {
    return {coluna, "", MapaLinha::Funcoes<RI>{nullptr, leCodigo<Campo, Tipo>}};
}

using IC = TClass_InfoComplNF;

// A definition with its lists, each kind from its code; the loader reads the definitions alone:
// their lists then read empty.
const MapaLinha::Tabela<RI> kInfoComplNF{
    "parinfcomplnf",
    {{"inf_codigo", "", Forma::Inteiro, &RI::Codigo, MapaLinha::SeNaoNumero{0}},
     {"inf_info_complementar", "", Forma::TextoLongo, &RI::Texto},
     {"inf_cod_processo", "", Forma::Texto255, &RI::CodProcesso},
     codigo<&RI::OrigemProcesso, IC::Get_OrigemProcessoByNum>("inf_orig_processo"),
     {"inf_str_first_nf", "", Forma::Texto255, &RI::PrimeiraNF},
     codigo<&RI::TipoInfo, IC::Get_TipoByNum>("inf_tipo_info"),
     codigo<&RI::PreenchimentoManual, IC::GetTipo_ByNumPreenchimento>("inf_tipo_preenchimento"),
     codigo<&RI::Situacao, IC::GetTipo_ByNumSituacao>("inf_situacao"),
     codigo<&RI::AtoConcessorio, IC::Get_AtoConcessorioSEFAZByNum>("inf_ato_concessorio_sefaz"),
     {"inf_estado", "", Forma::Texto255, &RI::Estado},
     {"inf_operacoes", "", Forma::Texto255, &RI::Operacoes},
     {"inf_cfops", "", Forma::Texto255, &RI::CFOPs},
     {"inf_tributacoes", "", Forma::Texto255, &RI::Tributacoes},
     {"inf_estados", "", Forma::Texto255, &RI::Estados}}};

}  // namespace

// Index i names variable i, so the order must agree with the Campo enum: CUPOMFISCAL_REF = 17, and
// index 37 is "%CREDITOICMSSN", giving the marker "@@%CREDITOICMSSN". The list holds exactly
// kQtdeCampos (46) names.
const std::array<QString, TClass_InfoComplNF::kQtdeCampos>& TClass_InfoComplNF::NomesCampos() {
    static const std::array<QString, kQtdeCampos> nomes{"BASEICMS",
                                                        "VALORICMS",
                                                        "BASEST",
                                                        "VALORST",
                                                        "VALORIPI",
                                                        "DOCREF",
                                                        "SERIEREF",
                                                        "DTEMISSAOREF",
                                                        "NFCONV_PGTOPARCIAL",
                                                        "NFCONV_ENTRADAVENDA",
                                                        "NFCONV_JUROSVENDA",
                                                        "NFCONV_INCLMANUAL",
                                                        "NFCONV_DESCTOASS",
                                                        "NFCONV_VENDAS_D1",
                                                        "NFCONV_VENDAS_M1",
                                                        "NFCONV_VENDAS_NFE",
                                                        "NFCONV_VENDAS_SERVICO",
                                                        "CUPOMFISCAL_REF",
                                                        "NFCONV_EMISSAO_INI",
                                                        "NFCONV_EMISSAO_FIM",
                                                        "REPASSEICMS",
                                                        "DESPESASFINANCEIRAS",
                                                        "FARMACEUTICO_NOME",
                                                        "FARMACEUTICO_CRF",
                                                        "VALOR_TOTAL_NF",
                                                        "AUTORIZACAO_TRANSF_ICMS",
                                                        "MES_APURACAO_ICMS",
                                                        "TIPO_TRANSF_ICMS",
                                                        "DEV_BASEICMS",
                                                        "DEV_VALORICMS",
                                                        "DEV_BASEST",
                                                        "DEV_VALORST",
                                                        "DEV_BASE_CST60",
                                                        "DEV_VALOR_CST60",
                                                        "DEV_VALOR_IPI",
                                                        "DEV_VALOR_REPASSE",
                                                        "MD5_PAF_ECF",
                                                        "%CREDITOICMSSN",
                                                        "VLRCREDITOICMSSN",
                                                        "DOC_DEVOL_CMP_RESSARC",
                                                        "DIFAL_UF_ORIGEM",
                                                        "DIFAL_UF_DESTINO",
                                                        "FCP_UF_DESTINO",
                                                        "ISENCAOPARCIAL_DECRETO_UF",
                                                        "PV_NUMERO_PAF_NFCE",
                                                        "DAV_NUMERO_PAF_NFCE"};
    return nomes;
}

TClass_InfoComplNF::TClass_InfoComplNF(int canal) : TClass_Base(canal, kClasseInfoCompl) {}

TClass_InfoComplNF::~TClass_InfoComplNF() = default;

// ---- definitions ------------------------------------------------------------------------------

void TClass_InfoComplNF::Limpa_FiltroInfoComplNF(TReg_Filtro_InfoComplNF& filtro) {
    // Branch 0 is still bound as inf_fg = 0 by the loader; it does not mean "any branch".
    filtro.Filial = 0;
    filtro.CFOPs.clear();
    filtro.Tributacoes.clear();
    filtro.Estados.clear();
    filtro.TextoLongo = -1;
}

QString TClass_InfoComplNF::Encode_OperacoesCFOP(const std::bitset<40>& operacoes) {
    QStringList numeros;
    // Bit 39 is never listed. Even with kinds 0 to 38 all set, the text is 10 + 58 digits plus 38
    // commas, 106 characters, so the 255 cut is not reached.
    for (int i = 0; i <= 38; ++i)
        if (operacoes.test(static_cast<size_t>(i))) numeros << QString::number(i);
    return numeros.join(QLatin1Char(',')).left(255);
}

void TClass_InfoComplNF::CarregaLst_InfoComplNF(const TReg_Filtro_InfoComplNF& filtro, QString& status) {
    status = Status::kErroDefault;
    // The old list is replaced before the access check, so a refused load still leaves an empty
    // list and Count_InfoComplNF returns 0.
    lista_ = std::make_unique<std::vector<TReg_InfoComplNF>>();
    if (!Pode_Consultar()) {
        status = Status_SemAcessoConsultar();
        return;
    }
    Protege(QStringLiteral("CarregaLst_InfoComplNF"), [&] {
        MapaLinha::ValoresNomeados valores;
        // The inner join keeps only definitions that have a parinfcomplnf1 row for the branch.
        // Only parinfcomplnf columns are selected, so the list fields of loaded records stay
        // empty.
        QString sql = QStringLiteral(
            "select parinfcomplnf.* from parinfcomplnf join parinfcomplnf1 on "
            "parinfcomplnf1.inf_codigo = parinfcomplnf.inf_codigo where inf_fg = :fg");
        valores.inteiro(QStringLiteral("fg"), filtro.Filial);
        if (filtro.TipoPreenchimento != 0) {
            sql += QStringLiteral(" and inf_tipo_preenchimento = :preenchimento");
            // Filter values are one above the stored ones: filter 1 selects stored 0, filter 2
            // selects stored 1.
            valores.inteiro(QStringLiteral("preenchimento"), filtro.TipoPreenchimento - 1);
        }
        // An empty list adds no group and so places no restriction on its column. The CFOP kinds
        // go from the bitset to text and back into items.
        const struct {
            const char* coluna;
            const char* prefixo;
            QStringList itens;
        } grupos[] = {{"inf_operacoes", "op", itensLista(Encode_OperacoesCFOP(filtro.Operacoes))},
                      {"inf_cfops", "cfop", itensLista(filtro.CFOPs)},
                      {"inf_tributacoes", "trib", itensLista(filtro.Tributacoes)},
                      {"inf_estados", "uf", itensLista(filtro.Estados)}};
        // Each group has its own parameter prefix, so names such as op0 and cfop0 never collide.
        for (const auto& g : grupos)
            if (!g.itens.isEmpty())
                sql += grupoLike(QString::fromLatin1(g.coluna), QString::fromLatin1(g.prefixo), g.itens,
                                 valores);
        sql += QStringLiteral(" order by parinfcomplnf.inf_codigo");
        const int c = Canal();
        Envia_SQL(sql);
        // Binding happens after the whole statement is built, because the set of named parameters
        // depends on which groups were appended.
        valores.liga(c, sql);
        Exec_SQL(c, EXEC_ABRIR);
        if (Exec_SQL(c, EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        // Each row is read into a fresh record; when the loop ends, atual_ holds the last row.
        for (; !Exec_SQL(c, EXEC_EOF); Exec_SQL(c, EXEC_PROXIMO)) {
            TReg_InfoComplNF r;
            MoveSQLToRecord_InfoComplNF(r);
            atual_ = r;
            lista_->push_back(std::move(r));
        }
        status.clear();
    });
}

void TClass_InfoComplNF::GetLst_InfoComplNF(int indice, TReg_InfoComplNF& registro, QString& status) {
    status = Status::kErroDefault;
    // lista_ is null only before the first CarregaLst_InfoComplNF, which creates it on every call.
    if (!lista_) {
        status =
            QStringLiteral("Falta informar %1").arg(QStringLiteral("Get_Lista - FLst_InfoComplNF = null"));
        return;
    }
    Protege(QStringLiteral("GetLst_InfoComplNF"), [&] {
        // at() checks the index against the list size and throws std::out_of_range outside
        // 0..Count-1; a negative index becomes a huge size_t and fails the same check.
        registro = lista_->at(static_cast<size_t>(indice));
        atual_ = registro;
        status.clear();
    });
}

void TClass_InfoComplNF::Consultar_InfoComplNF(std::int32_t codigo, std::int32_t filial, QString& status) {
    status = Status::kErroDefault;
    // A missing code is rejected before the access check, and nothing is queried.
    if (codigo < 1) {
        status = QStringLiteral("Falta informar %1").arg(QStringLiteral("CÓDIGO"));
        return;
    }
    if (!Pode_Consultar()) {
        status = Status_SemAcessoConsultar();
        return;
    }
    Protege(QStringLiteral("Consultar_InfoComplNF"), [&] {
        const int c = Canal();
        // The left join with "inf_fg is null" also accepts definitions that have no parinfcomplnf1
        // row at all. The explicit parinfcomplnf1 columns let this read fill the operation, CFOP,
        // taxation and state lists, unlike the loader.
        Envia_SQL(QStringLiteral(
            "select parinfcomplnf.*, inf_fg, inf_operacoes, inf_cfops, inf_tributacoes, inf_estados from "
            "parinfcomplnf left join parinfcomplnf1 on parinfcomplnf1.inf_codigo = parinfcomplnf.inf_codigo "
            "where (inf_fg = :fg or inf_fg is null) and parinfcomplnf.inf_codigo = :codigo"));
        MapaLinha::Valores v(c);
        // Bound in order: branch (or the logged branch when below 1), then code.
        v.inteiro(filial < 1 ? ParametrosHost::FilialLogada() : filial);
        v.inteiro(codigo);
        Exec_SQL(c, EXEC_ABRIR);
        naoEncontrado_ = Exec_SQL(c, EXEC_EOF);
        // When nothing is found, atual_ is reset but keeps the requested code, so
        // Get_RegInfoComplNF returns a blank record carrying that code.
        if (naoEncontrado_) {
            Limpa_Registro_InfoComplNF(atual_);
            atual_.Codigo = codigo;
            status = Status::kEof;
            return;
        }
        MoveSQLToRecord_InfoComplNF(atual_);
        status.clear();
    });
}

void TClass_InfoComplNF::Limpa_Registro_InfoComplNF(TReg_InfoComplNF& registro) {
    // Resets to the member defaults: code -1, SEFAZ origin, act Nenhum, kind 0, false flags, empty
    // texts.
    registro = TReg_InfoComplNF{};
}

void TClass_InfoComplNF::MoveSQLToRecord_InfoComplNF(TReg_InfoComplNF& r) const {
    Protege(QStringLiteral("MoveSQLToRecord_InfoComplNF"),
            [&] { MapaLinha::le(Canal(), kInfoComplNF, r, MapaLinha::Leitura::Estrita); });
}

// ---- choice for a note ------------------------------------------------------------------------

void TClass_InfoComplNF::Get_InfoComplToLcto(std::int32_t filial, std::uint8_t tipoCFOP,
                                             const QStringList& cfopsNota, const QStringList&,
                                             QStringList& codigos, QString& status) {
    status = Status::kErroDefault;
    codigos.clear();
    Protege(QStringLiteral("Get_InfoComplToLcto"), [&] {
        const int c = Canal();
        // Commas around the list so that kind 1 never matches an item 10 or 11.
        Envia_SQL(QStringLiteral(
            "select * from parinfcomplnf1 where inf_fg = :fg and concat(',', inf_operacoes, ',') like "
            ":operacao"));
        MapaLinha::Valores v(c);
        v.inteiro(filial);
        // For kind 1 the pattern is "%,1,%": a stored "1,10,11" becomes ",1,10,11," and matches,
        // while "10,11" becomes ",10,11," and does not.
        v.texto(QStringLiteral("%,") + QString::number(tipoCFOP) + QStringLiteral(",%"));
        Exec_SQL(c, EXEC_ABRIR);
        for (; !Exec_SQL(c, EXEC_EOF); Exec_SQL(c, EXEC_PROXIMO)) {
            QStringList cfops = itensLista(LC::Texto(c, QStringLiteral("inf_cfops")));
            // An empty list stands for every CFOP of the note.
            if (cfops.isEmpty()) cfops = cfopsNota;
            const bool aplica = std::any_of(cfops.begin(), cfops.end(), [&](const QString& item) {
                // Each stored item is read as an integer and compared in plain decimal form, so
                // the note's CFOPs must be given in that form. With an empty stored list and a
                // note without CFOPs, nothing matches, and the definition is skipped.
                return cfopsNota.contains(QString::number(LC::InteiroEstrito(item)));
            });
            // Codes are returned as text, in the order the rows arrive.
            if (aplica) codigos << LC::Texto(c, QStringLiteral("inf_codigo"));
        }
        status.clear();
    });
}

// ---- variables --------------------------------------------------------------------------------

void TClass_InfoComplNF::Set_ValorCampo(int campo, const QString& valor, bool limpar) {
    // Clearing comes first and happens even when campo is out of range; an out-of-range campo then
    // changes nothing else.
    if (limpar) valores_.fill(QString());
    if (campo >= 0 && campo < kQtdeCampos) valores_.at(static_cast<size_t>(campo)) = valor;
}

// The search goes on after each inserted value, so a value that holds a marker itself (even its
// own) is kept as given instead of being replaced again without end.
void TClass_InfoComplNF::Substitui_Campos(const QString& texto, QString& resultado, QString& status) const {
    status = Status::kErroDefault;
    resultado = texto;
    for (int i = 0; i < kQtdeCampos; ++i) {
        const QString marcador = kMarcador + NomesCampos().at(static_cast<size_t>(i));
        const QString& valor = valores_.at(static_cast<size_t>(i));
        // Matching ignores case, so "@@baseicms" is replaced too. An empty value removes the
        // marker. Variables are handled in index order, so a marker carried in by a lower-index
        // value is still replaced by a higher-index variable: a DOCREF (5) value holding
        // "@@SERIEREF" gets the SERIEREF (6) value.
        for (qsizetype pos = resultado.indexOf(marcador, 0, Qt::CaseInsensitive); pos >= 0;
             pos = resultado.indexOf(marcador, pos + valor.size(), Qt::CaseInsensitive))
            resultado.replace(pos, marcador.size(), valor);
    }
    status.clear();
}

bool TClass_InfoComplNF::isCampoUtilizado(int campo, const QString& texto) {
    // An index outside 0..45 reports false rather than failing.
    if (campo < 0 || campo >= kQtdeCampos) return false;
    return texto.contains(kMarcador + NomesCampos().at(static_cast<size_t>(campo)), Qt::CaseInsensitive);
}

// ---- texts of a note --------------------------------------------------------------------------

void TClass_InfoComplNF::Lancar_InfoComplNF(const TChaveNotaFiscal& chave, std::int32_t codigo,
                                            const QString& texto, QString& status) {
    status = Status::kErroDefault;
    Protege(QStringLiteral("Lancar_InfoComplNF"), [&] {
        const int c = Canal();
        // Adds one parinfcomplnf2 row per call, keyed by the note key and the definition code;
        // posting the same code twice for a note stores two rows.
        MapaLinha::Linha(QStringLiteral("parinfcomplnf2"))
            .inteiro("inf_fg", "fg", chave.FG)
            .inteiro("inf_nota", "nota", chave.Nota)
            .inteiro("inf_tipo", "tipo", chave.Tipo)
            .inteiro("inf_cod_forn", "forn", chave.Fornecedor)
            .texto("inf_serie", "serie", chave.Serie)
            .inteiro("inf_codigo", "cod", codigo)
            .longo("inf_info_complementar", "infocompl", texto)
            .inteiro("inf_base_oper", "base", chave.BaseOper)
            .insere(c);
        // The first note that used the definition stays recorded.
        MapaLinha::Linha(QStringLiteral("parinfcomplnf"))
            .texto("inf_str_first_nf", "infnota", chave.Texto())
            .inteiro("inf_codigo", "codigo", codigo)
            .executa(c, QStringLiteral("update parinfcomplnf set inf_str_first_nf=:infnota where "
                                       "inf_codigo=:codigo and inf_str_first_nf = ''"));
        status.clear();
    });
}

void TClass_InfoComplNF::Lancar_InfoComplNF_Venda(const TReg_ChaveVenda& capa, std::int32_t codigo,
                                                  const QString& texto, QString& status) {
    Lancar_InfoComplNF(TChaveNotaFiscal::Venda(capa), codigo, texto, status);
}

void TClass_InfoComplNF::Lancar_InfoComplNF_Compra(const TReg_ChaveCompra& capa, std::int32_t codigo,
                                                   const QString& texto, QString& status) {
    Lancar_InfoComplNF(TChaveNotaFiscal::Compra(capa), codigo, texto, status);
}

void TClass_InfoComplNF::Lancar_InfoComplNF_Transferencia(const TReg_ChaveTransf& capa, std::int32_t codigo,
                                                          const QString& texto, QString& status) {
    Lancar_InfoComplNF(TChaveNotaFiscal::Transferencia(capa), codigo, texto, status);
}

void TClass_InfoComplNF::Get_InfoComplByNF(const TChaveNotaFiscal& chave, QStringList& textos,
                                           QString& status) {
    status = Status::kErroDefault;
    textos.clear();
    Protege(QStringLiteral("Get_InfoComplByNF"), [&] {
        const int c = Canal();
        // Texts with "MD-5:" further to the right first, texts without it last.
        Envia_SQL(
            QStringLiteral("select inf_info_complementar, locate('MD-5:', inf_info_complementar) as ordem "
                           "from parinfcomplnf2 "
                           "where inf_fg=:fg and inf_nota=:nota and inf_tipo=:tipo and inf_cod_forn=:forn "
                           "and inf_serie=:serie "
                           "and inf_base_oper=:base order by ordem desc, inf_id"));
        MapaLinha::Valores v(c);
        // Bound in placeholder order: branch, note, type, supplier, series, operation base.
        v.inteiro(chave.FG);
        v.inteiro(chave.Nota);
        v.inteiro(chave.Tipo);
        v.inteiro(chave.Fornecedor);
        v.texto(chave.Serie);
        v.inteiro(chave.BaseOper);
        Exec_SQL(c, EXEC_ABRIR);
        for (; !Exec_SQL(c, EXEC_EOF); Exec_SQL(c, EXEC_PROXIMO))
            textos << LeituraCampos::TextoLongo(c, QStringLiteral("inf_info_complementar"));
        status.clear();
    });
}

void TClass_InfoComplNF::Get_InfoComplByNF_Venda(const TReg_ChaveVenda& capa, QStringList& textos,
                                                 QString& status) {
    Get_InfoComplByNF(TChaveNotaFiscal::Venda(capa), textos, status);
}

void TClass_InfoComplNF::Get_InfoComplByNF_Compra(const TReg_ChaveCompra& capa, QStringList& textos,
                                                  QString& status) {
    Get_InfoComplByNF(TChaveNotaFiscal::Compra(capa), textos, status);
}

void TClass_InfoComplNF::Get_InfoComplByNF_Transferencia(const TReg_ChaveTransf& capa, QStringList& textos,
                                                         QString& status) {
    Get_InfoComplByNF(TChaveNotaFiscal::Transferencia(capa), textos, status);
}

void TClass_InfoComplNF::Get_InfoComplByNF_Complementar(const TReg_ChaveNFeComplementar& chave,
                                                        QStringList& textos, QString& status) {
    Get_InfoComplByNF(TChaveNotaFiscal::Complementar(chave), textos, status);
}

// ---- stored codes -----------------------------------------------------------------------------

TOrigemProcesso TClass_InfoComplNF::Get_OrigemProcessoByNum(int codigo) {
    // The stored codes do not follow the enumerator order: Outros is stored as 9, so a stored code
    // must not be cast directly. Codes 4 to 8 and all others raise.
    switch (codigo) {
        case 0:
            return TOrigemProcesso::SEFAZ;
        case 1:
            return TOrigemProcesso::JusticaFederal;
        case 2:
            return TOrigemProcesso::JusticaEstadual;
        case 3:
            return TOrigemProcesso::SecexRFB;
        case 9:
            return TOrigemProcesso::Outros;
        case -1:
            return TOrigemProcesso::Nenhuma;
    }
    // codigoNaoReconhecido is [[noreturn]], so no return value is needed after the switch.
    codigoNaoReconhecido(QStringLiteral("Get_OrigemProcessoByNum: Origem Processo "), codigo);
}

TAtoConcessorioSEFAZ TClass_InfoComplNF::Get_AtoConcessorioSEFAZByNum(int codigo) {
    // Code 0 is not accepted; "no act" is stored as -1.
    switch (codigo) {
        case -1:
            return TAtoConcessorioSEFAZ::Nenhum;
        case 8:
            return TAtoConcessorioSEFAZ::Ato08;
        case 10:
            return TAtoConcessorioSEFAZ::Ato10;
        case 12:
            return TAtoConcessorioSEFAZ::Ato12;
    }
    codigoNaoReconhecido(QStringLiteral("Get_AtoConcessorioSEFAZByNum: Ato Concessório SEFAZ "), codigo);
}

std::uint8_t TClass_InfoComplNF::Get_TipoByNum(int codigo) {
    // Codes 0 to 4 are kept as the kind number itself; anything else raises.
    if (codigo < 0 || codigo > 4) codigoNaoReconhecido(QStringLiteral("Get_TipoByNum: Tipo "), codigo);
    return static_cast<std::uint8_t>(codigo);
}

bool TClass_InfoComplNF::GetTipo_ByNumPreenchimento(int codigo) {
    // Only 0 and 1 are accepted; 1 means the user types the text.
    if (codigo != 0 && codigo != 1)
        codigoNaoReconhecido(QStringLiteral("GetTipo_ByNumPreenchimento: Tipo "), codigo);
    return codigo == 1;
}

bool TClass_InfoComplNF::GetTipo_ByNumSituacao(int codigo) {
    // Only 0 and 1 are accepted; 1 yields true.
    if (codigo != 0 && codigo != 1)
        codigoNaoReconhecido(QStringLiteral("GetTipo_ByNumSituacao: Tipo "), codigo);
    return codigo == 1;
}

namespace {

// Separates entries in the packed text of typed entries.
const QString kSeparadorInfoCompl = QStringLiteral("@#_#@");
// The code occupies a field of this many characters, and the text starts right after it.
constexpr int kLarguraCodigoInfoCompl = 6;

}  // namespace

QString Texto_InfoComplDigitadas(const std::vector<TReg_InfoComplNF>& entradas) {
    QStringList partes;
    for (const TReg_InfoComplNF& e : entradas)
        partes << Alinha_Str(QString::number(e.Codigo), kLarguraCodigoInfoCompl, false) + e.Texto;
    return partes.join(kSeparadorInfoCompl);
}

std::vector<TReg_InfoComplNF> Entradas_InfoComplDigitadas(const QString& texto) {
    std::vector<TReg_InfoComplNF> entradas;
    // Without this check, split would turn an empty text into one entry with code from an empty
    // field and no text.
    if (texto.isEmpty()) return entradas;
    for (const QString& parte : texto.split(kSeparadorInfoCompl)) {
        TReg_InfoComplNF e;
        e.Codigo = LeituraCampos::InteiroOuPadrao(parte.left(kLarguraCodigoInfoCompl).trimmed(), 0);
        // Text starts after the sixth character, so a part of six characters or fewer gives an
        // empty text.
        e.Texto = parte.mid(kLarguraCodigoInfoCompl);
        // Every entry read back is marked as typed by the user, whatever the definition's stored
        // fill type.
        e.PreenchimentoManual = true;
        entradas.push_back(e);
    }
    return entradas;
}
