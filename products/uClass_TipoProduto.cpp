#include "products/uClass_TipoProduto.h"

#include <QRegularExpression>

#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Mensagem.h"
#include "platform/host/dk_cmyf.h"

QString TKey_ESTTDP::Valor() const {
    if (Codigo == Currency() && !Texto.trimmed().isEmpty()) return Texto.trimmed();
    return Codigo.toString(4);
}

TClass_TipoProduto::TClass_TipoProduto(int canal) : TClass_Base(canal, QStringLiteral("TClass_TipoProduto")) {
    Init_Registro();
    if (canal == 5)
        Mensagem(0, QStringLiteral("Erro em TClass_TipoProduto.Create, não utilizar tabela 5"), 0, 1);
    colCasasDecimaisFilial_ =
        isFieldExists(QStringLiteral("tdppar"), QStringLiteral("tdp_casas_decimais"), 1);
    colExigirReceituario_ =
        isFieldExists(QStringLiteral("esttdp"), QStringLiteral("tdp_exigir_receituario"), 1);
    colMedicamento_ = isFieldExists(QStringLiteral("esttdp"), QStringLiteral("tdp_medicamento"), 1);
}

TClass_TipoProduto::~TClass_TipoProduto() = default;

// Every column of the current esttdp row; the months stay 0 (they are the branch's).
void TClass_TipoProduto::Le_Registro_ESTTDP(int c, TReg_ESTTDP& r) const {
    using namespace LeituraCampos;
    r.Tipo = Moeda(c, QStringLiteral("tdp_tipo_produto"));
    r.Descricao = Texto(c, QStringLiteral("tdp_descricao"));
    r.GrupoPrincipal = BytePadrao(c, QStringLiteral("tdp_grupo_principal"));
    r.ExigirMS = Flag(c, QStringLiteral("tdp_exigir_ms"));
    r.Situacao = InteiroPadrao(c, QStringLiteral("tdp_situacao"), 0);
    r.MargemLucroPos = MoedaVazio(c, QStringLiteral("tdp_margem_lucropos"));
    r.MargemLucroNeg = MoedaVazio(c, QStringLiteral("tdp_margem_lucroneg"));
    r.MargemLucroNeu = MoedaVazio(c, QStringLiteral("tdp_margem_lucroneu"));
    r.MargemLucroOut = MoedaVazio(c, QStringLiteral("tdp_margem_lucroout"));
    r.PercComissao = MoedaVazio(c, QStringLiteral("tdp_perc_comissao"));
    r.PercComissaoNv2 = MoedaVazio(c, QStringLiteral("tdp_perc_comissaonv2"));
    r.PercComissaoNv3 = MoedaVazio(c, QStringLiteral("tdp_perc_comissaonv3"));
    r.PercComissaoNv4 = MoedaVazio(c, QStringLiteral("tdp_perc_comissaonv4"));
    r.PercComissaoPromTabl = MoedaVazio(c, QStringLiteral("tdp_perc_comissao_promtabl"));
    r.PercComissaoNv2PromTabl = MoedaVazio(c, QStringLiteral("tdp_perc_comissaonv2_promtabl"));
    r.PercComissaoNv3PromTabl = MoedaVazio(c, QStringLiteral("tdp_perc_comissaonv3_promtabl"));
    r.PercComissaoNv4PromTabl = MoedaVazio(c, QStringLiteral("tdp_perc_comissaonv4_promtabl"));
    r.Associadas = Texto(c, QStringLiteral("tdp_associadas"));
    r.FornUpdPrecos = Texto(c, QStringLiteral("tdp_forn_upd_precos"));
    r.NaoUpdPrecosFornsSemPE = Flag(c, QStringLiteral("tdp_nao_upd_precos_forns_sem_pe"));
    r.CasasDecimais = Flag(c, QStringLiteral("tdp_casas_decimais"));
    r.ExigirReceituario = colExigirReceituario_ && Flag(c, QStringLiteral("tdp_exigir_receituario"));
    r.TipoReceita = BytePadrao(c, QStringLiteral("tdp_tipo_receita"));
    r.ValidadeReceita = InteiroPadrao(c, QStringLiteral("tdp_validade_receita"), 0);
    r.IdTipoSNGPC = BytePadrao(c, QStringLiteral("tdp_id_tipo_sngpc"));
    r.Medicamento = colMedicamento_ && Flag(c, QStringLiteral("tdp_medicamento"));
    r.AlterarPrecoVenda = Flag(c, QStringLiteral("tdp_altera_preco_venda"));
    r.LiberarDesctoBalcao = Flag(c, QStringLiteral("tdp_liberar_descto_balcao"));
    r.EmitirEtiquetas = Flag(c, QStringLiteral("tdp_emitir_etiquetas"));
    r.PromChequePre = Flag(c, QStringLiteral("tdp_prom_cheque_pre"));
    r.SistemaFidelidade = Flag(c, QStringLiteral("tdp_sistema_fidelidade"));
    r.PromTele = Flag(c, QStringLiteral("tdp_prom_tele"));
    r.AlterarDescricao = Flag(c, QStringLiteral("tdp_altera_descr"));
    r.AlterarPrecoBaixo = Flag(c, QStringLiteral("tdp_altera_preco_baixo"));
    r.BloqTodosDescontos = Flag(c, QStringLiteral("tdp_bloq_todos_descto"));
    r.ControlarLotes = Flag(c, QStringLiteral("tdp_controlar_lotes"));
    r.ExigirMSFilial = r.ExigirMS;
    r.AvisarVctoMesesEntrada = 0;
}

// The branch's switches replace the type's; a branch without a row has them all off.
void TClass_TipoProduto::loadDataParametros(std::int32_t filial, const QString& tipo) {
    Protege(QStringLiteral("loadDataParametros"), [&] {
        using namespace LeituraCampos;
        const int c = Get_TabelaAux();
        Envia_SQL(QStringLiteral("select * from tdppar where tdp_fg=:fg and tdp_tipo_produto in (:tdp)"));
        MapaLinha::Valores valores(c);
        valores.add(SQL_INTEIRO, QString::number(filial));
        valores.add(SQL_DECIMAL, tipo);
        Exec_SQL(c, EXEC_ABRIR);
        const bool tem = !Exec_SQL(c, EXEC_EOF);
        const auto flag = [&](const char* coluna) { return tem && Flag(c, QString::fromLatin1(coluna)); };
        TReg_ESTTDP& r = registro_;
        r.AlterarPrecoVenda = flag("tdp_alterar_preco_venda");
        r.LiberarDesctoBalcao = flag("tdp_liberar_descto_balcao");
        r.EmitirEtiquetas = flag("tdp_emitir_etiquetas");
        r.PromChequePre = flag("tdp_prom_cheque_pre");
        r.SistemaFidelidade = flag("tdp_sistema_fidelidade");
        r.PromTele = flag("tdp_prom_tele");
        r.AlterarDescricao = flag("tdp_altera_descr");
        r.AlterarPrecoBaixo = flag("tdp_alterar_preco_baixo");
        r.BloqTodosDescontos = flag("tdp_bloq_todos_desctos");
        r.ExigirMSFilial = flag("tdp_exigir_ms");
        r.ControlarLotes = flag("tdp_controlar_lotes");
        r.AvisarVctoMesesEntrada =
            tem ? InteiroPadrao(c, QStringLiteral("tdp_avisar_vcto_meses_entrada"), 0) : 0;
        if (colCasasDecimaisFilial_ || !tem) r.CasasDecimais = flag("tdp_casas_decimais");
    });
}

void TClass_TipoProduto::Init_Registro() {
    registro_ = TReg_ESTTDP();
    registro_.Tipo = Currency::fromInteger(-1);
    registro_.Filial = -1;
    chaveAnterior_.clear();
    carregado_ = false;
}

void TClass_TipoProduto::Free_CreatePtr(bool somenteLiberar) {
    Protege(QStringLiteral("Free_CreatePtr"), [&] {
        lista_.reset();
        if (!somenteLiberar) lista_ = std::make_unique<std::vector<TReg_ESTTDP>>();
    });
}

void TClass_TipoProduto::Consultar(std::int32_t filial, Currency tipo, QString& status, bool incluiInativos) {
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
        loadDataParametros(filial, valor);
        chaveAnterior_ = valor;
        status = statusAnterior_ = QString();
        carregado_ = true;
    });
}

namespace {

// Codes, lists and ranges of codes only: these texts go into the statement as they are.
bool listaDeCodigos(const QString& texto) {
    static const QRegularExpression re(QStringLiteral("^[-0-9.,$ ]*$"));
    return re.match(texto).hasMatch();
}

QString codigosInvalidos(const QString& texto) {
    return QStringLiteral("Lista de códigos inválida: %1").arg(texto);
}

}  // namespace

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
    for (int i = 0; i <= 18; ++i)
        if ((grupos >> i) & 1u) g << QString::number(i);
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
        const bool porTexto = !gruposTexto.trimmed().isEmpty();
        QString sql =
            porTexto
                ? QStringLiteral(" select tdp_tipo_produto from esttdp where tdp_grupo_principal in (") +
                      gruposTexto + QLatin1Char(')')
                : QStringLiteral(
                      " select tdp_tipo_produto from esttdp where tdp_grupo_principal = ( :grp_principal)");
        if (grupoAux != -1) sql += QStringLiteral(" or tdp_grupo_principal = :grp_principal_aux");
        Envia_SQL(sql);
        MapaLinha::Valores valores(Canal());
        if (!porTexto) valores.add(SQL_INTEIRO, QString::number(grupo));
        if (grupoAux != -1) valores.add(SQL_INTEIRO, QString::number(grupoAux));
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
        if (!ParametrosHost::Ligado(ParametroHost::ControleLote) && !ignorarChave) {
            status = Status::kEof;
            return;
        }
        if (!listaDeCodigos(codigos)) {
            status = codigosInvalidos(codigos);
            return;
        }
        QString sql = (tabelaFilial || somenteEstaFilial)
                          ? QStringLiteral("select tdp_tipo_produto from tdppar")
                          : QStringLiteral("select tdp_tipo_produto from esttdp");
        sql += QStringLiteral(" where tdp_controlar_lotes=:controle");
        if (somenteEstaFilial)
            sql += QStringLiteral(" and tdp_fg=") + QString::number(LeituraCampos::InteiroEstrito(
                                                        ParametrosHost::Texto(ParametroHost::FilialLogada)));
        if (!codigos.trimmed().isEmpty()) {
            const qsizetype cifrao = codigos.indexOf(QLatin1Char('$'));
            if (cifrao < 0)
                sql += QStringLiteral(" and tdp_tipo_produto in( ") + codigos + QStringLiteral(" )");
            else
                sql += QStringLiteral(" and tdp_tipo_produto between ") + codigos.left(cifrao) +
                       QStringLiteral(" and ") + codigos.mid(cifrao + 1);
        }
        Envia_SQL(sql);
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
        if (intervalo.Inicial < Currency()) return void(status = falta.arg(QStringLiteral("CODIGO INICIAL")));
        if (intervalo.Final < Currency()) return void(status = falta.arg(QStringLiteral("CODIGO FINAL")));
        if (filial <= 0) return void(status = falta.arg(QStringLiteral("FILIAL")));
        if (!listaDeCodigos(filiais)) return void(status = codigosInvalidos(filiais));
        Free_CreatePtr(false);
        TClass_BinTree indice;
        indice.Add_Campo(QStringLiteral("Filial"), 4, TClass_BinTree::CHAVE_TEXTO);
        indice.Add_Campo(QStringLiteral("Tipo Produto"), 6, TClass_BinTree::CHAVE_TEXTO);
        for (const char* nome : kCamposFilial)
            indice.Add_Campo(QString::fromUtf8(nome), 1, TClass_BinTree::DADO_TEXTO);
        // Wider than one character so that the months survive the index.
        indice.Add_Campo(QStringLiteral("Avisar Meses Venc"), 4, TClass_BinTree::DADO_NUMERO);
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
            if (!achado.Chave.isEmpty()) Aplica_Filial(indice, achado, r);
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
    using namespace LeituraCampos;
    const int c = Canal();
    const bool porLista = !filiais.trimmed().isEmpty();
    Envia_SQL(QStringLiteral("select * from tdppar  where tdp_tipo_produto between :tdp1 and :tdp2") +
              (porLista ? QStringLiteral(" and tdp_fg in (") + filiais + QStringLiteral(") ")
                        : QStringLiteral(" and tdp_fg=:filial")));
    MapaLinha::Valores valores(c);
    valores.add(SQL_DECIMAL, intervalo.Inicial.toString(4));
    valores.add(SQL_DECIMAL, intervalo.Final.toString(4));
    if (!porLista) valores.add(SQL_INTEIRO, QString::number(filial));
    Exec_SQL(c, EXEC_ABRIR);
    for (; !Exec_SQL(c, EXEC_EOF); Exec_SQL(c, EXEC_PROXIMO)) {
        const auto f = [&](const char* coluna) { return um(Flag(c, QString::fromLatin1(coluna))); };
        const QString casas = !colCasasDecimaisFilial_ ? QStringLiteral("G") : f("tdp_casas_decimais");
        indice.Params(
            {Texto(c, QStringLiteral("tdp_fg")), Moeda(c, QStringLiteral("tdp_tipo_produto")).toString(2),
             f("tdp_emitir_etiquetas"), f("tdp_alterar_preco_venda"), f("tdp_alterar_preco_baixo"),
             f("tdp_bloq_todos_desctos"), f("tdp_liberar_descto_balcao"), f("tdp_prom_tele"),
             f("tdp_prom_cheque_pre"), f("tdp_sistema_fidelidade"), f("tdp_altera_descr"), f("tdp_exigir_ms"),
             f("tdp_controlar_lotes"), casas,
             QString::number(InteiroPadrao(c, QStringLiteral("tdp_avisar_vcto_meses_entrada"), 0))});
        QString ignorado;
        indice.Inserir(ignorado);
    }
}

void TClass_TipoProduto::Aplica_Filial(const TClass_BinTree& indice, const TRegistroTree_Items& linha,
                                       TReg_ESTTDP& r) {
    // By position: the stored names are cut to 16 characters.
    const auto v = [&](int campo) { return indice.Get_ValorCampo_ByIndice(2 + campo, linha); };
    const auto sim = [&](int campo) { return v(campo) == QLatin1String("1"); };
    bool* const flags[] = {&r.EmitirEtiquetas,    &r.AlterarPrecoVenda,   &r.AlterarPrecoBaixo,
                           &r.BloqTodosDescontos, &r.LiberarDesctoBalcao, &r.PromTele,
                           &r.PromChequePre,      &r.SistemaFidelidade,   &r.AlterarDescricao,
                           &r.ExigirMSFilial,     &r.ControlarLotes};
    for (int i = 0; i < 11; ++i) *flags[i] = sim(i);
    if (v(11) != QLatin1String("G")) r.CasasDecimais = sim(11);
    r.AvisarVctoMesesEntrada = LeituraCampos::InteiroOuPadrao(v(12), 0);
}

void TClass_TipoProduto::Get_Lista(int indice, TReg_ESTTDP& registro, QString& status) const {
    Protege(QStringLiteral("Get_Lista"), [&] {
        status = Status::kErroDefault;
        if (!lista_) {
            status = QStringLiteral("Falta informar %1").arg(QStringLiteral("Get_Lista - FLista= null"));
            return;
        }
        registro = lista_->at(static_cast<size_t>(indice));
        status.clear();
    });
}

bool TClass_TipoProduto::Verifica_GrupoPrincipal(Currency tipo, int tipoVerificacao) {
    if (tipoVerificacao == 3 || !lista_) return true;
    for (const TReg_ESTTDP& r : *lista_) {
        registro_ = r;
        if (r.Tipo != tipo) continue;
        switch (tipoVerificacao) {
            case 0:
                return r.GrupoPrincipal != 15 && r.GrupoPrincipal != 16;
            case 1:
                return r.GrupoPrincipal == 15;
            case 2:
                return r.GrupoPrincipal == 16;
            default:
                return true;
        }
    }
    return true;
}
