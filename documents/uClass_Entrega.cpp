/*
 * Validates and stores delivery records in the cartel table. The row is described once as column
 * tables, each mapping a column to a record field and its binding form. A record passes
 * Valida_Informacao, then Gravar_Alterar inserts it or updates it depending on inserir_. The
 * written record is kept in ultimo_, so a later update sends only the columns that differ from it.
 * The series column joins either write only when the host parameter read at construction puts the
 * series in the key. Only an insert writes the lost mark and the record version, and the two
 * writes bind the message differently.
 */
#include "documents/uClass_Entrega.h"

#include "framework/DateUtil.h"
#include "framework/MapaLinha.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"

namespace {

// Builds the text each missing-field check returns; a non-empty answer is how callers learn the
// record was refused.
QString faltaInformar(const QString& rotulo) {
    return QStringLiteral("Falta informar %1").arg(rotulo);
}

// A text cut to its column.
template <int N>
QString ate(const QString& t) {
    // Used as a column transform: with N = 40, a 45-character city name is stored as its first 40
    // characters, and shorter texts pass unchanged.
    return t.left(N);
}
// Drops leading and trailing white space from the observation lines before they are bound.
QString aparado(const QString& t) {
    return t.trimmed();
}

// A delivery not told whether it was lost is written as "2"; the mark is never updated.
void escrevePerdida(MapaLinha::Linha& l, const QString& coluna, const QString& parametro,
                    const TReg_CARTEL& r) {
    l.inteiro(coluna, parametro,
              r.PerdidaNaoInformada ? QStringLiteral("2") : TClass_Base::BoolToStr01(r.tel_perdida));
}

// The delivery row: its key, then the columns an update writes where they changed (codes kept as
// text bound as integers, dates kept as text, the short texts cut to their columns).
using MapaLinha::Forma;
using C = TReg_CARTEL;
// These key columns start both the insert row and the update row, so an update finds its row by
// branch and delivery number alone, whatever else changed.
const MapaLinha::Tabela<C> kChaveEntrega{
    "cartel",
    {{"tel_fg", "", Forma::Inteiro, &C::tel_fg, MapaLinha::Chave{}},
     {"tel_numero", "", Forma::Texto, &C::tel_numero, MapaLinha::Chave{}}}};
const MapaLinha::Tabela<C> kEntrega{"cartel",
                                    {{"tel_empresa", "", Forma::Inteiro, &C::tel_empresa},
                                     {"tel_cod_cliente", "", Forma::Inteiro, &C::tel_cod_cliente},
                                     {"tel_nota", "", Forma::Inteiro, &C::tel_nota},
                                     {"tel_dt_emissao", "", Forma::Data, &C::tel_dt_emissao},
                                     {"tel_nome_bairro", "", Forma::Texto, &C::tel_nome_bairro},
                                     {"tel_nome_cidade", "", Forma::Texto, &C::tel_nome_cidade, ate<40>},
                                     {"tel_endereco", "", Forma::Texto, &C::tel_endereco},
                                     {"tel_complemento", "", Forma::Texto, &C::tel_complemento},
                                     {"tel_proximo", "", Forma::Texto, &C::tel_proximo},
                                     {"tel_telefone", "", Forma::Texto, &C::tel_telefone},
                                     {"tel_motoqueiro", "", Forma::Inteiro, &C::tel_motoqueiro},
                                     {"tel_motoqueiro_aux", "", Forma::Inteiro, &C::tel_motoqueiro_aux},
                                     {"tel_vendedor", "", Forma::Inteiro, &C::tel_vendedor},
                                     {"tel_valor", "", Forma::Dec2, &C::tel_valor},
                                     {"tel_valor_troco", "", Forma::Dec2, &C::tel_valor_troco},
                                     {"tel_hora_venda", "", Forma::Texto, &C::tel_hora_venda},
                                     {"tel_hora_saida", "", Forma::Texto, &C::tel_hora_saida},
                                     {"tel_hora_baixa", "", Forma::Texto, &C::tel_hora_baixa},
                                     {"tel_situacao", "", Forma::Inteiro, &C::tel_situacao},
                                     {"tel_nome_cliente", "", Forma::Texto, &C::tel_nome_cliente, ate<40>},
                                     {"tel_observacao_1", "", Forma::Texto, &C::tel_observacao_1, aparado},
                                     {"tel_observacao_2", "", Forma::Texto, &C::tel_observacao_2, aparado},
                                     {"tel_nome_mp", "", Forma::Texto, &C::tel_nome_mp, ate<20>},
                                     {"tel_tipo_nota", "", Forma::Inteiro, &C::tel_tipo_nota},
                                     {"tel_cod_bairro", "", Forma::Inteiro, &C::tel_cod_bairro},
                                     {"tel_cod_cidade", "", Forma::Inteiro, &C::tel_cod_cidade},
                                     {"tel_valor_alancar_cx", "", Forma::Dec2, &C::tel_valor_alancar_cx},
                                     {"tel_titulo", "", Forma::Texto, &C::tel_titulo},
                                     {"tel_valor_comissao", "", Forma::Dec2, &C::tel_valor_comissao},
                                     {"tel_origem_lcto", "", Forma::Inteiro, &C::tel_origem_lcto},
                                     {"tel_fg_origem", "", Forma::Inteiro, &C::tel_fg_origem},
                                     {"tel_pedido", "", Forma::Inteiro, &C::tel_pedido},
                                     {"tel_dt_emissao_ped", "", Forma::Data, &C::tel_dt_emissao_ped},
                                     {"tel_hr_emissao_ped", "", Forma::Texto, &C::tel_hr_emissao_ped},
                                     {"tel_cond_pgto", "", Forma::Inteiro, &C::tel_cond_pgto},
                                     {"tel_vlr_ent", "", Forma::Dec2, &C::tel_vlr_ent},
                                     {"tel_data_saida", "", Forma::Data, &C::tel_data_saida},
                                     {"tel_data_baixa", "", Forma::Data, &C::tel_data_baixa},
                                     {"tel_dt_negociada", "", Forma::Data, &C::tel_dt_negociada},
                                     {"tel_hora_negociada", "", Forma::Texto, &C::tel_hora_negociada},
                                     {"tel_dt_print_expedicao", "", Forma::Data, &C::tel_dt_print_expedicao},
                                     {"tel_hr_print_expedicao", "", Forma::Texto, &C::tel_hr_print_expedicao},
                                     {"tel_valor_alancar_chq", "", Forma::Dec2, &C::tel_valor_alancar_chq},
                                     {"tel_valor_alancar_crt", "", Forma::Dec2, &C::tel_valor_alancar_crt},
                                     {"tel_valor_taxa", "", Forma::Dec2, &C::tel_valor_taxa},
                                     {"tel_cod_regiao", "", Forma::Inteiro, &C::tel_cod_regiao},
                                     {"tel_nome_regiao", "", Forma::Texto, &C::tel_nome_regiao}}};
// Written only when the series belongs to the key.
const MapaLinha::Tabela<C> kSerieEntrega{"cartel",
                                         {{"tel_serie_nota", "", Forma::Texto, &C::tel_serie_nota}}};
// The insert's own columns: the record version, the lost mark and the message cut to 255.
const MapaLinha::Tabela<C> kInsercaoEntrega{
    "cartel",
    {{"tel_versao_reg", "", Forma::Inteiro, &C::tel_versao_reg},
     {"tel_perdida", "", MapaLinha::Funcoes<C>{escrevePerdida, nullptr}},
     {"tel_msg", "", Forma::Texto, &C::tel_msg, ate<255>}}};
// An update writes the message whole.
const MapaLinha::Tabela<C> kAlteracaoEntrega{"cartel", {{"tel_msg", "", Forma::TextoLongo, &C::tel_msg}}};

}  // namespace

// comSerie_ is read once here, so a later change of the host parameter reaches only objects built
// afterwards.
TClass_Entrega::TClass_Entrega(int canal)
    : TClass_Base(canal, QStringLiteral("TClass_Entrega")), comSerie_(ParametrosHost::SerieNaChave()) {}

// Every field is reset first, so nothing from an earlier record survives. Situation and note type
// 1 pass Valida_Informacao, and the lost flag starts as not informed, so inserting an untouched
// record writes 2.
void TClass_Entrega::Init_Reg_Cartel(TReg_CARTEL& registro) {
    registro = TReg_CARTEL{};
    registro.tel_situacao = 1;
    registro.tel_tipo_nota = 1;
    registro.tel_serie_nota = QStringLiteral("--");
    registro.PerdidaNaoInformada = true;
}

QString TClass_Entrega::Valida_Informacao(const TReg_CARTEL& r) const {
    return Protege(QStringLiteral("Valida_Informacao"), [&]() -> QString {
        // The checks run in this order and only the first failure is returned, so a record lacking
        // both company and client gets only the company message.
        if (Codigo_Invalido(r.tel_empresa)) return faltaInformar(QStringLiteral("EMPRESA"));
        if (Codigo_Invalido(r.tel_cod_cliente)) return faltaInformar(QStringLiteral("CLIENTE"));
        // Origins 2 and 3 skip the note and value checks, so they accept a note of 0 and a zero
        // value; any other origin needs a positive note number and a value above zero.
        if (r.tel_origem_lcto != 2 && r.tel_origem_lcto != 3) {
            if (r.tel_nota <= 0) return faltaInformar(QStringLiteral("NOTA"));
            if (r.tel_valor <= Currency()) return faltaInformar(QStringLiteral("VALOR"));
        }
        // The emission date is kept as text and parsed here; text that does not parse gives a
        // message quoting the value as it was sent.
        if (!DateUtil::dataDeTexto(r.tel_dt_emissao).isValid())
            return QStringLiteral("O campo %1 esta inválido com valor %2. Informe uma data válida")
                .arg(QStringLiteral("DATA EMISSAO"), r.tel_dt_emissao);
        if (r.tel_vendedor < 1) return faltaInformar(QStringLiteral("VENDEDOR"));
        if (r.tel_hora_venda.trimmed().isEmpty()) return faltaInformar(QStringLiteral("HORA VENDA"));
        // Situations 3 and above are refused, under the missing-field wording; 0, 1 and 2 pass.
        if (r.tel_situacao >= 3) return faltaInformar(QStringLiteral("SITUACAO"));
        return QString();
    });
}

QString TClass_Entrega::Gravar_Alterar(const TReg_CARTEL& registro) {
    return Protege(QStringLiteral("Gravar_Alterar"), [&]() -> QString {
        const QString usuario = ParametrosHost::UsuarioLogado();
        // inserir_ chooses both the permission asked for and the write below; a user who may
        // update but not insert is refused only while inserir_ is set.
        if (inserir_ && !Pode_Cadastrar())
            return QStringLiteral("Usuário %1 sem acesso a cadastrar").arg(usuario);
        if (!inserir_ && !Pode_Alterar())
            return QStringLiteral("Usuário %1 sem acesso a alterar").arg(usuario);
        const QString msg = Valida_Informacao(registro);
        if (!msg.isEmpty()) return msg;
        // Validation comes before the write, so a refused record touches no row.
        Valida_Tabela(Canal());
        if (inserir_)
            Inserir(registro);
        else
            Alterar(registro);
        // Only a completed write reaches this point. The record becomes the baseline for the next
        // update's comparison, and clearing inserir_ makes a second call on the same object update
        // the row just inserted. A refusal returns earlier and leaves both fields unchanged.
        ultimo_ = registro;
        inserir_ = false;
        return QString();
    });
}

void TClass_Entrega::Inserir(const TReg_CARTEL& r) {
    MapaLinha::Linha l = MapaLinha::linha(kChaveEntrega, r);
    // The insert writes every column whatever its value, plus its own version, lost mark and
    // message. The message is cut to 255 characters, so a 300-character message keeps its first
    // 255.
    for (const auto* t : {&kEntrega, &kInsercaoEntrega}) MapaLinha::acrescenta(l, *t, r);
    if (comSerie_) MapaLinha::acrescenta(l, kSerieEntrega, r);
    l.insere(Canal());
}

void TClass_Entrega::Alterar(const TReg_CARTEL& r) {
    MapaLinha::Linha l = MapaLinha::linha(kChaveEntrega, r);
    // Each column is compared with ultimo_ and added only when it differs, so ultimo_ must hold
    // the row as stored. The message is sent whole here, and the version and lost mark are never
    // part of an update.
    for (const auto* t : {&kEntrega, &kAlteracaoEntrega}) MapaLinha::acrescentaMudancas(l, *t, r, ultimo_);
    if (comSerie_) MapaLinha::acrescentaMudancas(l, kSerieEntrega, r, ultimo_);
    l.atualizaMudadas(Canal());
}
