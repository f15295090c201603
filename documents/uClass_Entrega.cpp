#include "documents/uClass_Entrega.h"

#include <QList>
#include <map>

#include "framework/DateUtil.h"
#include "framework/MapaLinha.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"

namespace {

struct Valor {
    QString texto;
    int tipo = SQL_TEXTO;
};

QString dataTexto(const QDate& d) {
    return d.isValid() ? DateUtil::textoData(d) : QString();
}

QString faltaInformar(const QString& rotulo) {
    return QStringLiteral("Falta informar %1").arg(rotulo);
}

// Every column as the text it is bound with and its kind; the cuts of the write included.
std::map<QString, Valor> valores(const TReg_CARTEL& r) {
    auto i = [](std::int64_t v) { return Valor{QString::number(v), SQL_INTEIRO}; };
    auto t = [](const QString& v) { return Valor{v, SQL_TEXTO}; };
    auto m = [](Currency v) { return Valor{v.toString(2), SQL_DECIMAL}; };
    auto d = [](const QString& v) { return Valor{v, SQL_DATA}; };
    return {
        {"tel_fg", i(r.tel_fg)},
        {"tel_numero", t(r.tel_numero)},
        {"tel_empresa", Valor{r.tel_empresa, SQL_INTEIRO}},
        {"tel_cod_cliente", Valor{r.tel_cod_cliente, SQL_INTEIRO}},
        {"tel_nota", i(r.tel_nota)},
        {"tel_dt_emissao", d(r.tel_dt_emissao)},
        {"tel_nome_bairro", t(r.tel_nome_bairro)},
        {"tel_nome_cidade", t(r.tel_nome_cidade.left(40))},
        {"tel_endereco", t(r.tel_endereco)},
        {"tel_complemento", t(r.tel_complemento)},
        {"tel_proximo", t(r.tel_proximo)},
        {"tel_telefone", t(r.tel_telefone)},
        {"tel_motoqueiro", i(r.tel_motoqueiro)},
        {"tel_motoqueiro_aux", i(r.tel_motoqueiro_aux)},
        {"tel_vendedor", i(r.tel_vendedor)},
        {"tel_valor", m(r.tel_valor)},
        {"tel_valor_troco", m(r.tel_valor_troco)},
        {"tel_hora_venda", t(r.tel_hora_venda)},
        {"tel_hora_saida", t(r.tel_hora_saida)},
        {"tel_hora_baixa", t(r.tel_hora_baixa)},
        {"tel_situacao", i(r.tel_situacao)},
        {"tel_nome_cliente", t(r.tel_nome_cliente.left(40))},
        {"tel_observacao_1", t(r.tel_observacao_1.trimmed())},
        {"tel_observacao_2", t(r.tel_observacao_2.trimmed())},
        {"tel_nome_mp", t(r.tel_nome_mp.left(20))},
        {"tel_tipo_nota", i(r.tel_tipo_nota)},
        {"tel_serie_nota", t(r.tel_serie_nota)},
        {"tel_cod_bairro", i(r.tel_cod_bairro)},
        {"tel_cod_cidade", i(r.tel_cod_cidade)},
        {"tel_valor_alancar_cx", m(r.tel_valor_alancar_cx)},
        {"tel_titulo", t(r.tel_titulo)},
        {"tel_valor_comissao", m(r.tel_valor_comissao)},
        {"tel_origem_lcto", i(r.tel_origem_lcto)},
        {"tel_fg_origem", i(r.tel_fg_origem)},
        {"tel_pedido", i(r.tel_pedido)},
        {"tel_dt_emissao_ped", d(dataTexto(r.tel_dt_emissao_ped))},
        {"tel_hr_emissao_ped", t(r.tel_hr_emissao_ped)},
        {"tel_cond_pgto", i(r.tel_cond_pgto)},
        {"tel_vlr_ent", m(r.tel_vlr_ent)},
        {"tel_data_saida", d(r.tel_data_saida)},
        {"tel_data_baixa", d(r.tel_data_baixa)},
        {"tel_versao_reg", i(r.tel_versao_reg)},
        {"tel_valor_alancar_chq", m(r.tel_valor_alancar_chq)},
        {"tel_valor_alancar_crt", m(r.tel_valor_alancar_crt)},
        {"tel_msg", t(r.tel_msg)},
        {"tel_dt_print_expedicao", d(dataTexto(r.tel_dt_print_expedicao))},
        {"tel_hr_print_expedicao", t(r.tel_hr_print_expedicao)},
        {"tel_perdida",
         Valor{r.PerdidaNaoInformada ? QStringLiteral("2") : TClass_Base::BoolToStr01(r.tel_perdida),
               SQL_INTEIRO}},
        {"tel_dt_negociada", d(dataTexto(r.tel_dt_negociada))},
        {"tel_hora_negociada", t(r.tel_hora_negociada)},
        {"tel_valor_taxa", m(r.tel_valor_taxa)},
        {"tel_cod_regiao", i(r.tel_cod_regiao)},
        {"tel_nome_regiao", t(r.tel_nome_regiao)},
    };
}

// Insert order, with the placeholder names that differ from the column.
const QList<QPair<const char*, const char*>> kInsercao = {{"tel_fg", nullptr},
                                                          {"tel_numero", "tel_numeo"},
                                                          {"tel_empresa", nullptr},
                                                          {"tel_cod_cliente", nullptr},
                                                          {"tel_nota", nullptr},
                                                          {"tel_dt_emissao", nullptr},
                                                          {"tel_nome_bairro", nullptr},
                                                          {"tel_nome_cidade", nullptr},
                                                          {"tel_endereco", nullptr},
                                                          {"tel_complemento", nullptr},
                                                          {"tel_proximo", nullptr},
                                                          {"tel_telefone", nullptr},
                                                          {"tel_motoqueiro", nullptr},
                                                          {"tel_motoqueiro_aux", nullptr},
                                                          {"tel_vendedor", nullptr},
                                                          {"tel_valor", nullptr},
                                                          {"tel_valor_troco", nullptr},
                                                          {"tel_hora_venda", nullptr},
                                                          {"tel_hora_saida", nullptr},
                                                          {"tel_hora_baixa", nullptr},
                                                          {"tel_situacao", nullptr},
                                                          {"tel_nome_cliente", nullptr},
                                                          {"tel_observacao_1", nullptr},
                                                          {"tel_observacao_2", nullptr},
                                                          {"tel_nome_mp", nullptr},
                                                          {"tel_tipo_nota", nullptr},
                                                          {"tel_cod_bairro", nullptr},
                                                          {"tel_cod_cidade", nullptr},
                                                          {"tel_valor_alancar_cx", "valorlancarcx"},
                                                          {"tel_titulo", "titulo"},
                                                          {"tel_valor_comissao", nullptr},
                                                          {"tel_origem_lcto", nullptr},
                                                          {"tel_fg_origem", nullptr},
                                                          {"tel_pedido", nullptr},
                                                          {"tel_dt_emissao_ped", "tel_dt_pedido"},
                                                          {"tel_hr_emissao_ped", "tel_hr_pedido"},
                                                          {"tel_cond_pgto", nullptr},
                                                          {"tel_vlr_ent", nullptr},
                                                          {"tel_data_saida", nullptr},
                                                          {"tel_data_baixa", nullptr},
                                                          {"tel_versao_reg", "reg_versao"},
                                                          {"tel_valor_alancar_chq", "valor_ent_cheque"},
                                                          {"tel_valor_alancar_crt", "valor_ent_cartao"},
                                                          {"tel_msg", nullptr},
                                                          {"tel_dt_print_expedicao", "tel_dt_printexp"},
                                                          {"tel_hr_print_expedicao", "tel_hr_printexp"},
                                                          {"tel_serie_nota", "serieNF"},
                                                          {"tel_perdida", "perdida"},
                                                          {"tel_dt_negociada", nullptr},
                                                          {"tel_hora_negociada", nullptr},
                                                          {"tel_valor_taxa", nullptr},
                                                          {"tel_cod_regiao", nullptr},
                                                          {"tel_nome_regiao", nullptr}};

// Update order; the record version and the lost mark are never changed.
const QList<const char*> kAlteracao = {"tel_empresa",
                                       "tel_cod_cliente",
                                       "tel_nota",
                                       "tel_dt_emissao",
                                       "tel_nome_bairro",
                                       "tel_nome_cidade",
                                       "tel_endereco",
                                       "tel_complemento",
                                       "tel_proximo",
                                       "tel_telefone",
                                       "tel_motoqueiro",
                                       "tel_motoqueiro_aux",
                                       "tel_vendedor",
                                       "tel_valor",
                                       "tel_valor_troco",
                                       "tel_hora_venda",
                                       "tel_hora_saida",
                                       "tel_hora_baixa",
                                       "tel_situacao",
                                       "tel_nome_cliente",
                                       "tel_observacao_1",
                                       "tel_observacao_2",
                                       "tel_nome_mp",
                                       "tel_tipo_nota",
                                       "tel_serie_nota",
                                       "tel_cod_bairro",
                                       "tel_cod_cidade",
                                       "tel_valor_alancar_cx",
                                       "tel_titulo",
                                       "tel_valor_comissao",
                                       "tel_origem_lcto",
                                       "tel_fg_origem",
                                       "tel_pedido",
                                       "tel_dt_emissao_ped",
                                       "tel_hr_emissao_ped",
                                       "tel_cond_pgto",
                                       "tel_vlr_ent",
                                       "tel_data_saida",
                                       "tel_data_baixa",
                                       "tel_msg",
                                       "tel_dt_negociada",
                                       "tel_hora_negociada",
                                       "tel_dt_print_expedicao",
                                       "tel_hr_print_expedicao",
                                       "tel_valor_alancar_chq",
                                       "tel_valor_alancar_crt",
                                       "tel_valor_taxa",
                                       "tel_cod_regiao",
                                       "tel_nome_regiao"};

}  // namespace

TClass_Entrega::TClass_Entrega(int canal)
    : TClass_Base(canal, QStringLiteral("TClass_Entrega")), comSerie_(ParametrosHost::SerieNaChave()) {}

void TClass_Entrega::Init_Reg_Cartel(TReg_CARTEL& registro) {
    registro = TReg_CARTEL{};
    registro.tel_situacao = 1;
    registro.tel_tipo_nota = 1;
    registro.tel_serie_nota = QStringLiteral("--");
    registro.PerdidaNaoInformada = true;
}

QString TClass_Entrega::Valida_Informacao(const TReg_CARTEL& r) const {
    return Protege(QStringLiteral("Valida_Informacao"), [&]() -> QString {
        if (Codigo_Invalido(r.tel_empresa)) return faltaInformar(QStringLiteral("EMPRESA"));
        if (Codigo_Invalido(r.tel_cod_cliente)) return faltaInformar(QStringLiteral("CLIENTE"));
        if (r.tel_origem_lcto != 2 && r.tel_origem_lcto != 3) {
            if (r.tel_nota <= 0) return faltaInformar(QStringLiteral("NOTA"));
            if (r.tel_valor <= Currency()) return faltaInformar(QStringLiteral("VALOR"));
        }
        if (!DateUtil::dataDeTexto(r.tel_dt_emissao).isValid())
            return QStringLiteral("O campo %1 esta inválido com valor %2. Informe uma data válida")
                .arg(QStringLiteral("DATA EMISSAO"), r.tel_dt_emissao);
        if (r.tel_vendedor < 1) return faltaInformar(QStringLiteral("VENDEDOR"));
        if (r.tel_hora_venda.trimmed().isEmpty()) return faltaInformar(QStringLiteral("HORA VENDA"));
        if (r.tel_situacao >= 3) return faltaInformar(QStringLiteral("SITUACAO"));
        return QString();
    });
}

QString TClass_Entrega::Gravar_Alterar(const TReg_CARTEL& registro) {
    return Protege(QStringLiteral("Gravar_Alterar"), [&]() -> QString {
        const QString usuario = ParametrosHost::UsuarioLogado();
        if (inserir_ && !Pode_Cadastrar())
            return QStringLiteral("Usuário %1 sem acesso a cadastrar").arg(usuario);
        if (!inserir_ && !Pode_Alterar())
            return QStringLiteral("Usuário %1 sem acesso a alterar").arg(usuario);
        const QString msg = Valida_Informacao(registro);
        if (!msg.isEmpty()) return msg;
        Valida_Tabela(Canal());
        if (inserir_)
            Inserir(registro);
        else
            Alterar(registro);
        ultimo_ = registro;
        inserir_ = false;
        return QString();
    });
}

void TClass_Entrega::Inserir(const TReg_CARTEL& r) {
    const std::map<QString, Valor> v = valores(r);
    MapaLinha::Linha l(QStringLiteral("cartel"));
    for (const auto& [coluna, parametro] : kInsercao) {
        const QString col = QLatin1String(coluna);
        if (col == QLatin1String("tel_serie_nota") && !comSerie_) continue;
        const Valor& x = v.at(col);
        const QString par = parametro ? QLatin1String(parametro) : col;
        if (col == QLatin1String("tel_msg"))
            l.texto(col, par, x.texto.left(255));
        else
            l.valor(col, par, x.tipo, x.texto);
    }
    l.insere(Canal());
}

void TClass_Entrega::Alterar(const TReg_CARTEL& r) {
    const std::map<QString, Valor> novo = valores(r);
    const std::map<QString, Valor> velho = valores(ultimo_);
    MapaLinha::Linha l(QStringLiteral("cartel"));
    l.inteiro("tel_fg", "tel_fg", r.tel_fg).texto("tel_numero", "tel_numero", r.tel_numero).chave();
    for (const char* coluna : kAlteracao) {
        const QString col = QLatin1String(coluna);
        if (col == QLatin1String("tel_serie_nota") && !comSerie_) continue;
        const Valor& x = novo.at(col);
        if (x.texto.size() >= 256)
            l.longo(col, col, x.texto);
        else
            l.valor(col, col, x.tipo, x.texto);
        l.mudou(velho.at(col).texto != x.texto);
    }
    l.atualizaMudadas(Canal());
}
