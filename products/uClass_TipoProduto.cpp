/*
 * Reads product types from esttdp and lays each branch's own switches from tdppar over them.
 * Consultar fetches one type, cached by key, branch and inactive flag, then loadDataParametros
 * applies that branch's tdppar row. Carrega_ListaTDP fills lista_ for a code range:
 * Carrega_IndiceFiliais first indexes the range's tdppar rows in a binary tree, then each esttdp
 * row takes its branch values through Aplica_Filial by field position. The list getters build code
 * lists, checking with listaDeCodigos any text written straight into a statement. Column flags
 * read in the constructor decide which optional columns are trusted.
 */
#include "products/uClass_TipoProduto.h"

#include <QRegularExpression>
#include <array>

#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Mensagem.h"
#include "platform/host/dk_cmyf.h"

// A default Codigo with non-blank Texto means the caller passes the text itself, such as a code
// list for the "in (...)" of the queries. Otherwise the code is written with 4 decimals.
QString TKey_ESTTDP::Valor() const {
    if (Codigo == Currency() && !Texto.trimmed().isEmpty()) return Texto.trimmed();
    return Codigo.toString(4);
}

TClass_TipoProduto::TClass_TipoProduto(int canal) : TClass_Base(canal, QStringLiteral("TClass_TipoProduto")) {
    Init_Registro();
    // Channel 5 only raises a message, and construction carries on normally.
    if (canal == 5)
        Mensagem(0, QStringLiteral("Erro em TClass_TipoProduto.Create, não utilizar tabela 5"), 0, 1);
    // Read once here: a missing tdp_casas_decimais in tdppar keeps the type's value, and the other
    // two missing columns force their flags off on every read.
    colCasasDecimaisFilial_ =
        isFieldExists(QStringLiteral("tdppar"), QStringLiteral("tdp_casas_decimais"), 1);
    colExigirReceituario_ =
        isFieldExists(QStringLiteral("esttdp"), QStringLiteral("tdp_exigir_receituario"), 1);
    colMedicamento_ = isFieldExists(QStringLiteral("esttdp"), QStringLiteral("tdp_medicamento"), 1);
}

TClass_TipoProduto::~TClass_TipoProduto() = default;

namespace {

using T = TReg_ESTTDP;
using MapaLinha::Forma;
using MapaLinha::SeNaoNumero;
using MapaLinha::SeVazio;

// The switches that the type's row and the branch's row name alike, after the table's own columns.
std::vector<MapaLinha::Coluna<T>> comMarcasComuns(std::vector<MapaLinha::Coluna<T>> colunas) {
    // Both tables name these six switches alike, so each table lists only its own columns. The
    // vector is taken by value and returned extended.
    colunas.insert(
        colunas.end(),
        {{"tdp_liberar_descto_balcao", "tdp_liberar_descto_balcao", Forma::Flag01, &T::LiberarDesctoBalcao},
         {"tdp_emitir_etiquetas", "tdp_emitir_etiquetas", Forma::Flag01, &T::EmitirEtiquetas},
         {"tdp_prom_cheque_pre", "tdp_prom_cheque_pre", Forma::Flag01, &T::PromChequePre},
         {"tdp_sistema_fidelidade", "tdp_sistema_fidelidade", Forma::Flag01, &T::SistemaFidelidade},
         {"tdp_prom_tele", "tdp_prom_tele", Forma::Flag01, &T::PromTele},
         {"tdp_altera_descr", "tdp_altera_descr", Forma::Flag01, &T::AlterarDescricao}});
    return colunas;
}

// The columns of an esttdp row; the branch's months are not among them.
const MapaLinha::Tabela<T> kEsttdp{
    "esttdp",
    comMarcasComuns(
        {{"tdp_tipo_produto", "tdp_tipo_produto", Forma::Dec4, &T::Tipo},
         {"tdp_descricao", "tdp_descricao", Forma::Texto, &T::Descricao},
         {"tdp_grupo_principal", "tdp_grupo_principal", Forma::Inteiro, &T::GrupoPrincipal, SeNaoNumero{0}},
         {"tdp_exigir_ms", "tdp_exigir_ms", Forma::Flag01, &T::ExigirMS},
         {"tdp_situacao", "tdp_situacao", Forma::Inteiro, &T::Situacao, SeNaoNumero{0}},
         {"tdp_margem_lucropos", "tdp_margem_lucropos", Forma::Dec2, &T::MargemLucroPos, SeVazio{0}},
         {"tdp_margem_lucroneg", "tdp_margem_lucroneg", Forma::Dec2, &T::MargemLucroNeg, SeVazio{0}},
         {"tdp_margem_lucroneu", "tdp_margem_lucroneu", Forma::Dec2, &T::MargemLucroNeu, SeVazio{0}},
         {"tdp_margem_lucroout", "tdp_margem_lucroout", Forma::Dec2, &T::MargemLucroOut, SeVazio{0}},
         {"tdp_perc_comissao", "tdp_perc_comissao", Forma::Dec2, &T::PercComissao, SeVazio{0}},
         {"tdp_perc_comissaonv2", "tdp_perc_comissaonv2", Forma::Dec2, &T::PercComissaoNv2, SeVazio{0}},
         {"tdp_perc_comissaonv3", "tdp_perc_comissaonv3", Forma::Dec2, &T::PercComissaoNv3, SeVazio{0}},
         {"tdp_perc_comissaonv4", "tdp_perc_comissaonv4", Forma::Dec2, &T::PercComissaoNv4, SeVazio{0}},
         {"tdp_perc_comissao_promtabl", "tdp_perc_comissao_promtabl", Forma::Dec2, &T::PercComissaoPromTabl,
          SeVazio{0}},
         {"tdp_perc_comissaonv2_promtabl", "tdp_perc_comissaonv2_promtabl", Forma::Dec2,
          &T::PercComissaoNv2PromTabl, SeVazio{0}},
         {"tdp_perc_comissaonv3_promtabl", "tdp_perc_comissaonv3_promtabl", Forma::Dec2,
          &T::PercComissaoNv3PromTabl, SeVazio{0}},
         {"tdp_perc_comissaonv4_promtabl", "tdp_perc_comissaonv4_promtabl", Forma::Dec2,
          &T::PercComissaoNv4PromTabl, SeVazio{0}},
         {"tdp_associadas", "tdp_associadas", Forma::Texto, &T::Associadas},
         {"tdp_forn_upd_precos", "tdp_forn_upd_precos", Forma::Texto, &T::FornUpdPrecos},
         {"tdp_nao_upd_precos_forns_sem_pe", "tdp_nao_upd_precos_forns_sem_pe", Forma::Flag01,
          &T::NaoUpdPrecosFornsSemPE},
         {"tdp_casas_decimais", "tdp_casas_decimais", Forma::Flag01, &T::CasasDecimais},
         {"tdp_exigir_receituario", "tdp_exigir_receituario", Forma::Flag01, &T::ExigirReceituario},
         {"tdp_tipo_receita", "tdp_tipo_receita", Forma::Inteiro, &T::TipoReceita, SeNaoNumero{0}},
         {"tdp_validade_receita", "tdp_validade_receita", Forma::Inteiro, &T::ValidadeReceita,
          SeNaoNumero{0}},
         {"tdp_id_tipo_sngpc", "tdp_id_tipo_sngpc", Forma::Inteiro, &T::IdTipoSNGPC, SeNaoNumero{0}},
         {"tdp_medicamento", "tdp_medicamento", Forma::Flag01, &T::Medicamento},
         {"tdp_altera_preco_venda", "tdp_altera_preco_venda", Forma::Flag01, &T::AlterarPrecoVenda},
         {"tdp_altera_preco_baixo", "tdp_altera_preco_baixo", Forma::Flag01, &T::AlterarPrecoBaixo},
         {"tdp_bloq_todos_descto", "tdp_bloq_todos_descto", Forma::Flag01, &T::BloqTodosDescontos},
         {"tdp_controlar_lotes", "tdp_controlar_lotes", Forma::Flag01, &T::ControlarLotes}})};

// The branch's switches in a tdppar row; the decimal places may be missing.
const MapaLinha::Tabela<T> kTdppar{
    "tdppar",
    comMarcasComuns(
        {{"tdp_alterar_preco_venda", "tdp_alterar_preco_venda", Forma::Flag01, &T::AlterarPrecoVenda},
         {"tdp_alterar_preco_baixo", "tdp_alterar_preco_baixo", Forma::Flag01, &T::AlterarPrecoBaixo},
         {"tdp_bloq_todos_desctos", "tdp_bloq_todos_desctos", Forma::Flag01, &T::BloqTodosDescontos},
         {"tdp_exigir_ms", "tdp_exigir_ms", Forma::Flag01, &T::ExigirMSFilial},
         {"tdp_controlar_lotes", "tdp_controlar_lotes", Forma::Flag01, &T::ControlarLotes},
         {"tdp_avisar_vcto_meses_entrada", "tdp_avisar_vcto_meses_entrada", Forma::Inteiro,
          &T::AvisarVctoMesesEntrada, SeNaoNumero{0}},
         {"tdp_casas_decimais", "tdp_casas_decimais", Forma::Flag01, &T::CasasDecimais}})};

// The key of a tdppar row.
const MapaLinha::Tabela<T> kTdpparChave{"tdppar",
                                        {{"tdp_fg", "tdp_fg", Forma::Inteiro, &T::Filial},
                                         {"tdp_tipo_produto", "tdp_tipo_produto", Forma::Dec4, &T::Tipo}}};

// The branch's switches in the order the index of the loaded list keeps them.
std::array<bool*, 11> marcasDaFilial(T& r) {
    // The order must match the first 11 names of kCamposFilial, because Carrega_IndiceFiliais
    // writes and Aplica_Filial reads these fields by position.
    return {&r.EmitirEtiquetas,     &r.AlterarPrecoVenda, &r.AlterarPrecoBaixo, &r.BloqTodosDescontos,
            &r.LiberarDesctoBalcao, &r.PromTele,          &r.PromChequePre,     &r.SistemaFidelidade,
            &r.AlterarDescricao,    &r.ExigirMSFilial,    &r.ControlarLotes};
}

}  // namespace

// The current esttdp row; the months stay 0 (they are the branch's).
void TClass_TipoProduto::Le_Registro_ESTTDP(int c, TReg_ESTTDP& r) const {
    MapaLinha::le(c, kEsttdp, r, MapaLinha::Leitura::Estrita);
    // A column absent from esttdp reads as off, whatever the row mapping gives.
    r.ExigirReceituario = r.ExigirReceituario && colExigirReceituario_;
    r.Medicamento = r.Medicamento && colMedicamento_;
    // Until a branch row overrides it, the branch's "exigir MS" equals the type's own.
    r.ExigirMSFilial = r.ExigirMS;
    // The months exist only in tdppar, so a type read alone always has 0.
    r.AvisarVctoMesesEntrada = 0;
}

// The branch's switches replace the type's; a branch without a row has them all off.
void TClass_TipoProduto::loadDataParametros(std::int32_t filial, const QString& tipo) {
    Protege(QStringLiteral("loadDataParametros"), [&] {
        // Runs on the auxiliary channel, which leaves the main channel's esttdp result as it is.
        const int c = Get_TabelaAux();
        Envia_SQL(QStringLiteral("select * from tdppar where tdp_fg=:fg and tdp_tipo_produto in (:tdp)"));
        MapaLinha::Valores valores(c);
        valores.add(SQL_INTEIRO, QString::number(filial));
        valores.add(SQL_DECIMAL, tipo);
        Exec_SQL(c, EXEC_ABRIR);
        const bool tem = !Exec_SQL(c, EXEC_EOF);
        // Without a row every column reads empty: the switches off, the months 0.
        TReg_ESTTDP& r = registro_;
        // Saved before the read, because reading the tdppar row overwrites CasasDecimais.
        const bool casasDoTipo = r.CasasDecimais;
        MapaLinha::le(c, kTdppar, r, MapaLinha::Leitura::Estrita);
        // The type's decimal flag is put back only when a row exists but tdppar has no such
        // column. With no row, the off value that was read stays.
        if (tem && !colCasasDecimaisFilial_) r.CasasDecimais = casasDoTipo;
    });
}

void TClass_TipoProduto::Init_Registro() {
    // Tipo and Filial of -1 match no real key, and carregado_ false turns off the cache in
    // Consultar.
    registro_ = TReg_ESTTDP();
    registro_.Tipo = Currency::fromInteger(-1);
    registro_.Filial = -1;
    chaveAnterior_.clear();
    carregado_ = false;
}

void TClass_TipoProduto::Free_CreatePtr(bool somenteLiberar) {
    Protege(QStringLiteral("Free_CreatePtr"), [&] {
        // With somenteLiberar the list is just freed, and Get_Lista then reports a null list.
        // Otherwise a new empty list replaces the old one.
        lista_.reset();
        if (!somenteLiberar) lista_ = std::make_unique<std::vector<TReg_ESTTDP>>();
    });
}

void TClass_TipoProduto::Consultar(std::int32_t filial, Currency tipo, QString& status, bool incluiInativos) {
    // The empty text makes Valor return the code with 4 decimals.
    Consultar(filial, TKey_ESTTDP{tipo, QString()}, status, incluiInativos);
}

void TClass_TipoProduto::Consultar(std::int32_t filial, const TKey_ESTTDP& chave, QString& status,
                                   bool incluiInativos) {
    Protege(QStringLiteral("Consultar"), [&] {
        status = Status::kErroDefault;
        if (!Pode_Consultar()) {
            status = Status_SemAcessoConsultar();
            return;
        }
        const QString valor = chave.Valor();
        // The cache answers only when key text, branch and inactive flag all match. The stored
        // status is returned, so a previous kEof repeats without a query.
        if (carregado_ && chaveAnterior_ == valor && registro_.Filial == filial &&
            inativosConsultados_ == incluiInativos) {
            status = statusAnterior_;
            return;
        }
        const int c = Canal();
        Envia_SQL(QStringLiteral("select * from esttdp where tdp_tipo_produto in (:tp)") +
                  (incluiInativos ? QString() : QStringLiteral(" and tdp_situacao<>1 ")));
        MapaLinha::Valores(c).add(SQL_DECIMAL, valor);
        Exec_SQL(c, EXEC_ABRIR);
        // Clearing happens before the result is read, so a miss leaves defaults except for the key
        // fields set below.
        Init_Registro();
        inativosConsultados_ = incluiInativos;
        if (Exec_SQL(c, EXEC_EOF)) {
            // The record keeps the key asked for.
            registro_.Tipo = Currency::parse(valor).value_or(chave.Codigo);
            registro_.Filial = filial;
            chaveAnterior_ = valor;
            status = statusAnterior_ = Status::kEof;
            carregado_ = true;
            return;
        }
        Le_Registro_ESTTDP(c, registro_);
        registro_.Filial = filial;
        // The branch overlay comes after Filial is set and the type's row has been read, so tdppar
        // values replace the type's.
        loadDataParametros(filial, valor);
        chaveAnterior_ = valor;
        status = statusAnterior_ = QString();
        carregado_ = true;
    });
}

namespace {

// Codes, lists and ranges of codes only: these texts go into the statement as they are.
bool listaDeCodigos(const QString& texto) {
    // Only digits, minus, dot, comma, dollar and space pass, and an empty text passes too. For
    // example "1,2,5" and "10$20" match, while "1;2" does not.
    static const QRegularExpression re(QStringLiteral("^[-0-9.,$ ]*$"));
    return re.match(texto).hasMatch();
}

QString codigosInvalidos(const QString& texto) {
    return QStringLiteral("Lista de códigos inválida: %1").arg(texto);
}

}  // namespace

// Runs the statement already sent on the channel with the values already added. Each code is read
// strictly as a currency value and listed with 2 decimals, and an empty list gives kEof.
void TClass_TipoProduto::Lista_Codigos(QStringList& lista, QString& status) {
    const int c = Canal();
    Exec_SQL(c, EXEC_ABRIR);
    for (; !Exec_SQL(c, EXEC_EOF); Exec_SQL(c, EXEC_PROXIMO))
        lista << LeituraCampos::MoedaEstrita(LeituraCampos::Texto(c, QStringLiteral("tdp_tipo_produto")))
                     .toString(2);
    status = lista.isEmpty() ? Status::kEof : QString();
}

void TClass_TipoProduto::Get_Lista_Tipos(std::uint32_t grupos, QStringList& lista, QString& status) {
    QStringList g;
    // Bits 0 to 18 become group numbers: a mask of 5 (bits 0 and 2) gives "0,2". Higher bits are
    // ignored.
    for (int i = 0; i <= 18; ++i)
        if ((grupos >> i) & 1u) g << QString::number(i);
    // With no bit set the text is "-1", so the query asks for group -1 instead of binding grupo.
    Get_Lista_Tipos(0, lista, status, g.isEmpty() ? QStringLiteral("-1") : g.join(QLatin1Char(',')), -1);
}

void TClass_TipoProduto::Get_Lista_Tipos(std::uint8_t grupo, QStringList& lista, QString& status,
                                         const QString& gruposTexto, int grupoAux) {
    Protege(QStringLiteral("Get_Lista_Tipos"), [&] {
        status = Status::kErroDefault;
        lista.clear();
        if (!Pode_Consultar()) {
            status = Status_SemAcessoConsultar();
            return;
        }
        if (!listaDeCodigos(gruposTexto)) {
            status = codigosInvalidos(gruposTexto);
            return;
        }
        // Non-blank text selects the "in (...)" form, and grupo is then not used.
        const bool porTexto = !gruposTexto.trimmed().isEmpty();
        QString sql =
            porTexto
                ? QStringLiteral(" select tdp_tipo_produto from esttdp where tdp_grupo_principal in (") +
                      gruposTexto + QLatin1Char(')')
                : QStringLiteral(
                      " select tdp_tipo_produto from esttdp where tdp_grupo_principal = ( :grp_principal)");
        // grupoAux of -1 means no second group.
        if (grupoAux != -1) sql += QStringLiteral(" or tdp_grupo_principal = :grp_principal_aux");
        Envia_SQL(sql);
        MapaLinha::Valores valores(Canal());
        // Values are added in the order of the placeholders in the statement.
        if (!porTexto) valores.add(SQL_INTEIRO, QString::number(grupo));
        if (grupoAux != -1) valores.add(SQL_INTEIRO, QString::number(grupoAux));
        // When nothing is bound, the SQL_SEM_PARAMETROS marker is added in place of values.
        if (porTexto && grupoAux == -1) valores.add(SQL_SEM_PARAMETROS, QString());
        Lista_Codigos(lista, status);
    });
}

void TClass_TipoProduto::Get_Lista_TiposControleLote(QStringList& lista, bool ignorarChave, QString& status,
                                                     const QString& codigos, bool tabelaFilial,
                                                     bool somenteEstaFilial) {
    Protege(QStringLiteral("Get_Lista_TiposControleLote"), [&] {
        status = Status::kErroDefault;
        lista.clear();
        // With lot control off on the host and no override, the answer is an empty list with kEof.
        if (!ParametrosHost::Ligado(ParametroHost::ControleLote) && !ignorarChave) {
            status = Status::kEof;
            return;
        }
        if (!listaDeCodigos(codigos)) {
            status = codigosInvalidos(codigos);
            return;
        }
        // The branch filter needs tdp_fg, so somenteEstaFilial forces the tdppar table.
        QString sql = (tabelaFilial || somenteEstaFilial)
                          ? QStringLiteral("select tdp_tipo_produto from tdppar")
                          : QStringLiteral("select tdp_tipo_produto from esttdp");
        sql += QStringLiteral(" where tdp_controlar_lotes=:controle");
        // The logged branch is read strictly as an integer and written into the statement.
        if (somenteEstaFilial)
            sql += QStringLiteral(" and tdp_fg=") + QString::number(LeituraCampos::InteiroEstrito(
                                                        ParametrosHost::Texto(ParametroHost::FilialLogada)));
        if (!codigos.trimmed().isEmpty()) {
            // A '$' marks a range: "10$20" becomes "between 10 and 20", split at the first '$'.
            // Without one, the text becomes an "in( )" list.
            const qsizetype cifrao = codigos.indexOf(QLatin1Char('$'));
            if (cifrao < 0)
                sql += QStringLiteral(" and tdp_tipo_produto in( ") + codigos + QStringLiteral(" )");
            else
                sql += QStringLiteral(" and tdp_tipo_produto between ") + codigos.left(cifrao) +
                       QStringLiteral(" and ") + codigos.mid(cifrao + 1);
        }
        Envia_SQL(sql);
        // Binds :controle to 1, so only lot-controlled rows are listed.
        MapaLinha::Valores(Canal()).add(SQL_INTEIRO, QStringLiteral("1"));
        Lista_Codigos(lista, status);
    });
}

namespace {

// Fields of the branch-row index of the loaded list, after the two key fields.
const char* const kCamposFilial[] = {"Emitir Etiquetas",    "Alterar Preço Vda",  "Alterar Preço Baixo",
                                     "Bloq Todos Desctos",  "Lib Descto Balcão",  "Promoção Tele",
                                     "Promoção Cheque Pre", "Sistema Fidelidade", "Alterar Descrição",
                                     "Exigir reg MS",       "Controlar Lotes",    "Casas Decimais"};

QString um(bool b) {
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

}  // namespace

void TClass_TipoProduto::Carrega_ListaTDP(std::int32_t filial, const TIntervalo_TDP& intervalo,
                                          QString& status, const QString& filiais) {
    Protege(QStringLiteral("Carrega_ListaTDP"), [&] {
        status = Status::kErroDefault;
        Valida_Tabela(Canal());
        const QString falta = QStringLiteral("Falta informar %1");
        // "return void(status = ...)" sets the message and leaves. Codes below the default
        // Currency value and a branch of zero or less are refused.
        if (intervalo.Inicial < Currency()) return void(status = falta.arg(QStringLiteral("CODIGO INICIAL")));
        if (intervalo.Final < Currency()) return void(status = falta.arg(QStringLiteral("CODIGO FINAL")));
        if (filial <= 0) return void(status = falta.arg(QStringLiteral("FILIAL")));
        if (!listaDeCodigos(filiais)) return void(status = codigosInvalidos(filiais));
        // The previous list is discarded before any query, even if nothing is loaded afterwards.
        Free_CreatePtr(false);
        TClass_BinTree indice;
        indice.Add_Campo(QStringLiteral("Filial"), 4, TClass_BinTree::CHAVE_TEXTO);
        indice.Add_Campo(QStringLiteral("Tipo Produto"), 6, TClass_BinTree::CHAVE_TEXTO);
        for (const char* nome : kCamposFilial)
            indice.Add_Campo(QString::fromUtf8(nome), 1, TClass_BinTree::DADO_TEXTO);
        // Wider than one character so that the months survive the index.
        indice.Add_Campo(QStringLiteral("Avisar Meses Venc"), 4, TClass_BinTree::DADO_NUMERO);
        // The index must be filled before the esttdp select below, because both run on the same
        // channel.
        Carrega_IndiceFiliais(indice, filial, intervalo, filiais);
        const int c = Canal();
        Envia_SQL(QStringLiteral("select * from esttdp where tdp_tipo_produto between :tdp1 and :tdp2"));
        MapaLinha::Valores valores(c);
        valores.add(SQL_DECIMAL, intervalo.Inicial.toString(4));
        valores.add(SQL_DECIMAL, intervalo.Final.toString(4));
        Exec_SQL(c, EXEC_ABRIR);
        for (; !Exec_SQL(c, EXEC_EOF); Exec_SQL(c, EXEC_PROXIMO)) {
            TReg_ESTTDP r;
            Le_Registro_ESTTDP(c, r);
            r.Filial = filial;
            const TRegistroTree_Items achado =
                indice.Localizar_Params({QString::number(filial), r.Tipo.toString(2)});
            // An empty Chave means no branch row, so the type keeps its own values and the months
            // stay 0.
            if (!achado.Chave.isEmpty()) Aplica_Filial(indice, achado, r);
            // ModoLote 0 keeps lot-controlled types, 1 keeps the others and any other value keeps
            // all. The test runs after the branch overlay, so the branch's ControlarLotes decides.
            const bool manter = intervalo.ModoLote == 0   ? r.ControlarLotes
                                : intervalo.ModoLote == 1 ? !r.ControlarLotes
                                                          : true;
            if (manter) lista_->push_back(r);
        }
        status = lista_->empty() ? Status::kEof : QString();
    });
}

void TClass_TipoProduto::Carrega_IndiceFiliais(TClass_BinTree& indice, std::int32_t filial,
                                               const TIntervalo_TDP& intervalo, const QString& filiais) {
    const int c = Canal();
    const bool porLista = !filiais.trimmed().isEmpty();
    // With filiais the list goes into the statement text (checked by the caller) and :filial is
    // not bound. Otherwise only that branch's rows are read.
    Envia_SQL(QStringLiteral("select * from tdppar  where tdp_tipo_produto between :tdp1 and :tdp2") +
              (porLista ? QStringLiteral(" and tdp_fg in (") + filiais + QStringLiteral(") ")
                        : QStringLiteral(" and tdp_fg=:filial")));
    MapaLinha::Valores valores(c);
    valores.add(SQL_DECIMAL, intervalo.Inicial.toString(4));
    valores.add(SQL_DECIMAL, intervalo.Final.toString(4));
    if (!porLista) valores.add(SQL_INTEIRO, QString::number(filial));
    Exec_SQL(c, EXEC_ABRIR);
    for (; !Exec_SQL(c, EXEC_EOF); Exec_SQL(c, EXEC_PROXIMO)) {
        TReg_ESTTDP r;
        // The key columns are read first, then the switches, into a fresh record for each row.
        MapaLinha::le(c, kTdpparChave, r, MapaLinha::Leitura::Estrita);
        MapaLinha::le(c, kTdppar, r, MapaLinha::Leitura::Estrita);
        // Field order: branch, type at 2 decimals, the 11 switches, the decimal flag, then the
        // months.
        QVariantList campos{QString::number(r.Filial), r.Tipo.toString(2)};
        for (const bool* f : marcasDaFilial(r)) campos << um(*f);
        // "G" is stored when tdppar has no decimal column, which tells Aplica_Filial to keep the
        // type's value.
        campos << (colCasasDecimaisFilial_ ? um(r.CasasDecimais) : QStringLiteral("G"))
               << QString::number(r.AvisarVctoMesesEntrada);
        indice.Params(campos);
        QString ignorado;
        // The insert status is discarded.
        indice.Inserir(ignorado);
    }
}

void TClass_TipoProduto::Aplica_Filial(const TClass_BinTree& indice, const TRegistroTree_Items& linha,
                                       TReg_ESTTDP& r) {
    // By position: the stored names are cut to 16 characters.
    const auto v = [&](int campo) { return indice.Get_ValorCampo_ByIndice(2 + campo, linha); };
    const auto sim = [&](int campo) { return v(campo) == QLatin1String("1"); };
    const auto campos = marcasDaFilial(r);
    // Each switch is on only when its field holds "1".
    for (std::size_t i = 0; i < campos.size(); ++i) *campos[i] = sim(static_cast<int>(i));
    if (v(11) != QLatin1String("G")) r.CasasDecimais = sim(11);
    // A months field that is not a number gives 0.
    r.AvisarVctoMesesEntrada = LeituraCampos::InteiroOuPadrao(v(12), 0);
}

void TClass_TipoProduto::Get_Lista(int indice, TReg_ESTTDP& registro, QString& status) const {
    Protege(QStringLiteral("Get_Lista"), [&] {
        status = Status::kErroDefault;
        if (!lista_) {
            status = QStringLiteral("Falta informar %1").arg(QStringLiteral("Get_Lista - FLista= null"));
            return;
        }
        // at() throws std::out_of_range for an index outside the loaded list.
        registro = lista_->at(static_cast<size_t>(indice));
        status.clear();
    });
}

bool TClass_TipoProduto::Verifica_GrupoPrincipal(Currency tipo, int tipoVerificacao) {
    // Check 3, or no loaded list, always passes.
    if (tipoVerificacao == 3 || !lista_) return true;
    for (const TReg_ESTTDP& r : *lista_) {
        // registro_ is overwritten by every row visited, so afterwards it holds the matching row,
        // or the last row when the type is absent.
        registro_ = r;
        if (r.Tipo != tipo) continue;
        switch (tipoVerificacao) {
            case 0:
                // Check 0 passes for groups other than 15 and 16, check 1 only for 15, and check 2
                // only for 16.
                return r.GrupoPrincipal != 15 && r.GrupoPrincipal != 16;
            case 1:
                return r.GrupoPrincipal == 15;
            case 2:
                return r.GrupoPrincipal == 16;
            default:
                return true;
        }
    }
    // A type missing from the list passes.
    return true;
}
