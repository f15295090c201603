/*
 * Reads one collaborator at a time from carven, joined with parcfg, xaviercfg and its branch
 * links, and caches the last code read so repeated Consultar calls skip the database. Consultar
 * fills reg_ through the kVendedor column map. Carregar_Lista_TP_Comissao must follow it, because
 * it queries the product types of ultimoCodigo_, and Ganha_ComissaoTp answers from that loaded
 * list. The other methods query directly: commission rules per product type, a batch list of codes
 * and names, and a branch's current manager or pharmacist. Free functions pack and unpack a
 * customer code with its agreement.
 */
#include "masterdata/uClass_Vendedor.h"

#include <QRegularExpression>

#include "framework/GenericException.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Mensagem.h"
#include "framework/UtilDLL_Texto.h"
#include "platform/host/dk_cmyf.h"

namespace {

QString faltaInformar(const QString& campo) {
    return QStringLiteral("Falta informar %1").arg(campo);
}

// The collaborator's row, read only: the decoded columns through their own readers.
using V = TReg_CARVEN;
using Leitor = MapaLinha::Funcoes<V>;

void leTipos(int canal, const QString& coluna, V& r) {
    // For example, the text 0,2 sets the bits of value 1 and 4, giving 5.
    r.Tipos = TClass_Vendedor::Decode_TipoComissao(LeituraCampos::Texto(canal, coluna));
}

// The branches the collaborator is linked to, or the old list kept on the row when there is no link.
void leFiliais(int canal, const QString& coluna, V& r) {
    // -1 comes from Consultar's ifnull around group_concat when no vinccarvenfg row is joined;
    // ven_fg_pertence is used then.
    const QString vinculadas = LeituraCampos::TextoLongo(canal, coluna);
    r.Filiais = vinculadas == QLatin1String("-1")
                    ? LeituraCampos::TextoLongo(canal, QStringLiteral("ven_fg_pertence"))
                    : vinculadas;
}

void leOpcaoReducao(int canal, const QString& coluna, V& r) {
    // Any value other than 0 or 1 raises and ends the row read.
    r.OpcaoReducaoComissao =
        TClass_Vendedor::Get_Opcao_Reducao_Comissao_Str(LeituraCampos::Inteiro(canal, coluna));
}

void leCobrirOfertas(int canal, const QString& coluna, V& r) {
    // Only 1 after trimming counts as authorised; blank, 0 or any other text gives false.
    r.AutorizadoCobrirOfertas = LeituraCampos::Texto(canal, coluna).trimmed() == QLatin1String("1");
}

// Columns come from carven, parcfg (cfg_) and the computed vinc_fg_pertence; ven_cod_bairro falls
// back to 0 when it is not numeric.
const MapaLinha::Tabela<V> kVendedor{
    "carven",
    {{"ven_cod_vend", "cod_vend", MapaLinha::Forma::Texto, &V::Codigo},
     {"ven_nome", "nome", MapaLinha::Forma::Texto, &V::Nome},
     {"ven_cidade", "cidade", MapaLinha::Forma::Texto, &V::Cidade},
     {"ven_ender", "ender", MapaLinha::Forma::Texto, &V::Endereco},
     {"ven_bairro", "bairro", MapaLinha::Forma::Texto, &V::Bairro},
     {"ven_cep", "cep", MapaLinha::Forma::Texto, &V::CEP},
     {"ven_cpf", "cpf", MapaLinha::Forma::Texto, &V::CPF},
     {"ven_rg", "rg", MapaLinha::Forma::Texto, &V::RG},
     {"ven_telefone", "telefone", MapaLinha::Forma::Texto, &V::Telefone},
     {"ven_dt_nascto", "dt_nascto", MapaLinha::Forma::Texto, &V::DtNascimento},
     {"ven_tipo_comissao", "tipo_comissao", MapaLinha::Forma::Inteiro, &V::TipoComissao},
     {"ven_senha", "senha", MapaLinha::Forma::Texto, &V::Senha},
     {"ven_situacao", "situacao", MapaLinha::Forma::Inteiro, &V::Situacao},
     {"ven_user_fcia_popular", "user_fcia_popular", MapaLinha::Forma::Texto, &V::UserFciaPopular},
     {"ven_pass_fcia_popular", "pass_fcia_popular", MapaLinha::Forma::Texto, &V::PassFciaPopular},
     {"ven_numero", "numero", MapaLinha::Forma::Texto, &V::Numero},
     {"ven_matricula", "matricula", MapaLinha::Forma::Texto, &V::Matricula},
     {"ven_conselho_numero", "conselho_numero", MapaLinha::Forma::Texto, &V::ConselhoNumero},
     {"ven_uf_conselho", "uf_conselho", MapaLinha::Forma::Texto, &V::UFConselho},
     {"ven_expira_senha", "expira_senha", MapaLinha::Forma::Inteiro, &V::ExpiraSenha},
     {"ven_cod_bairro", "cod_bairro", MapaLinha::Forma::Inteiro, &V::CodBairro, MapaLinha::SeNaoNumero{0}},
     {"ven_autorizado_liberar_alcada", "autorizado_liberar_alcada", MapaLinha::Forma::Flag01,
      &V::AutorizadoLiberarAlcada},
     {"ven_vlr_alcada", "vlr_alcada", MapaLinha::Forma::Dec2, &V::VlrAlcada},
     {"ven_autorizar_por", "autorizar_por", MapaLinha::Forma::Inteiro, &V::AutorizarPor},
     {"ven_operacoes_autorizado", "operacoes_autorizado", MapaLinha::Forma::Texto, &V::OperacoesAutorizado},
     {"ven_exigir_troca_senha", "exigir_troca_senha", MapaLinha::Forma::Flag01, &V::ExigirTrocaSenha},
     {"cfg_operador", "operador", MapaLinha::Forma::Texto, &V::Operador},
     {"cfg_senha", "senha", MapaLinha::Forma::Texto, &V::SenhaOperador},
     {"ven_celular", "celular", MapaLinha::Forma::Texto, &V::Celular},
     {"ven_dt_admisao", "dt_admisao", MapaLinha::Forma::Texto, &V::DtAdmissao},
     {"ven_complemento", "complemento", MapaLinha::Forma::Texto, &V::Complemento},
     {"ven_fg_registro", "fg_registro", MapaLinha::Forma::Inteiro, &V::FgRegistro},
     {"ven_observacao", "observacao", MapaLinha::Forma::TextoLongo, &V::Observacao},
     {"ven_tipo", "tipo", Leitor{nullptr, leTipos}},
     {"vinc_fg_pertence", "fg_pertence", Leitor{nullptr, leFiliais}},
     {"ven_opcao_reducao_comissao", "opcao_reducao_comissao", Leitor{nullptr, leOpcaoReducao}},
     {"cfg_opcao", "opcao", MapaLinha::Forma::Texto255, &V::OpcaoModulo},
     {"ven_autorizado_cobrir_ofertas", "autorizado_cobrir_ofertas", Leitor{nullptr, leCobrirOfertas}},
     {"ven_dt_alteracao", "dt_alteracao", MapaLinha::Forma::DataHora, &V::DtAlteracao},
     {"ven_dt_expiracao", "dt_expiracao", MapaLinha::Forma::DataHora, &V::DtExpiracao}}};

}  // namespace

TClass_Vendedor::TClass_Vendedor(int canal) : TClass_Base(canal, QStringLiteral("TClass_Vendedor")) {
    Limpa_Registro();
    // Channel 5 only shows an error message; the object is still built.
    if (canal == 5)
        Mensagem(0, QStringLiteral("Erro em TClass_Vendedor.Create, não utilizar tabela 5"), 0, 0);
}

void TClass_Vendedor::Limpa_Registro() {
    tiposComissao_.clear();
    // -1 means nothing has been read: Carregar_Lista_TP_Comissao refuses to run while it is set.
    ultimoCodigo_ = QStringLiteral("-1");
    reg_ = TReg_CARVEN{};
}

void TClass_Vendedor::Consultar(const QString& codigo, bool incluirInativos, const QString& campo,
                                QString& status) {
    Protege(QStringLiteral("Consultar"), [&] {
        status = Status::kErroDefault;
        if (!Consulta_Permitida(codigo, campo, status)) return;
        // An inactive collaborator read with the inactive ones must not pass a check of active ones.
        if (codigo == ultimoCodigo_ && (incluirInativos || !ultimoComInativos_ || reg_.Situacao != 1)) {
            status.clear();
            return;
        }
        Valida_Tabela(Canal());
        // Recorded before the query; if the query fails, Limpa_Registro in the catch sets it back
        // to -1.
        ultimoCodigo_ = codigo;
        ultimoComInativos_ = incluirInativos;
        try {
            // group by ven_cod_vend collapses the branch link rows into one, and group_concat
            // lists their branches. The parcfg join is limited to program BEJ418.
            Envia_SQL(
                QStringLiteral("select convert(ifnull(group_concat(vinc.vinc_filial) ,\"-1\"),char) as "
                               "vinc_fg_pertence, parcfg.*,  carven.*, xaviercfg.*  from carven ") +
                QStringLiteral(" left join parcfg on carven.ven_cod_vend = parcfg.cfg_sequencia and "
                               "parcfg.cfg_programa=\"BEJ418\" ") +
                QStringLiteral(" left join xaviercfg on carven.ven_cod_vend = xaviercfg.cfg_colaborador") +
                QStringLiteral(
                    " left join vinccarvenfg as vinc on carven.ven_cod_vend = vinc.vinc_colaborador ") +
                QStringLiteral(" where ven_cod_vend=:cod") +
                (incluirInativos ? QString() : QStringLiteral(" and ven_situacao<>1")) +
                QStringLiteral(" group by ven_cod_vend"));
            MapaLinha::Valores(Canal()).add(SQL_INTEIRO, codigo);
            Exec_SQL(Canal(), EXEC_ABRIR);
            // Not found: the record is cleared but keeps the requested code, and Limpa_Registro
            // resets ultimoCodigo_ to -1, so the next call queries again.
            if (Exec_SQL(Canal(), EXEC_EOF)) {
                status = Status::kEof;
                Limpa_Registro();
                reg_.Codigo = codigo;
                return;
            }
            // Commission types loaded for the previous collaborator are dropped and must be
            // reloaded for this one.
            tiposComissao_.clear();
            Move_SQL_toRecord();
        } catch (...) {
            // A half-read collaborator is never answered from memory.
            Limpa_Registro();
            throw;
        }
        status.clear();
    });
}

void TClass_Vendedor::Move_SQL_toRecord() {
    // The row is read into a local first, so reg_ changes only after the whole row has been read.
    TReg_CARVEN r;
    MapaLinha::le(Canal(), kVendedor, r, MapaLinha::Leitura::Estrita);
    reg_ = r;
}

void TClass_Vendedor::Carregar_Lista_TP_Comissao(QString& status) {
    Protege(QStringLiteral("Carregar_Lista_TP_Comissao"), [&] {
        status = Status::kErroDefault;
        if (ultimoCodigo_ == QLatin1String("-1")) {
            status = QStringLiteral("Falta efetuar leitura inicial dos dados - Procedimento %1")
                         .arg(QStringLiteral("Carregar_Lista_TP_Comissao"));
            return;
        }
        Valida_Tabela(Canal());
        tiposComissao_.clear();
        Envia_SQL(QStringLiteral(
            "select distinct(tpv_tipo_produto) as tpv_tipo_produto from cartpv where tpv_cod_vend=:cod"));
        // Bound to ultimoCodigo_, the last code that Consultar found, because a code that is not
        // found resets it to -1.
        MapaLinha::Valores(Canal()).add(SQL_INTEIRO, ultimoCodigo_);
        Exec_SQL(Canal(), EXEC_ABRIR);
        for (; !Exec_SQL(Canal(), EXEC_EOF); Exec_SQL(Canal(), EXEC_PROXIMO))
            tiposComissao_ << LeituraCampos::Texto(Canal(), QStringLiteral("tpv_tipo_produto"));
        status.clear();
    });
}

bool TClass_Vendedor::Ganha_ComissaoTp(Currency tipoProduto) const {
    return Protege(QStringLiteral("Ganha_ComissaoTp"), [&] {
        for (const QString& t : tiposComissao_)
            if (LeituraCampos::MoedaEstrita(t) == tipoProduto) return true;
        return false;
    });
}

void TClass_Vendedor::Get_RegraByTipo(const QString& codigo, Currency tipoProduto, QString& regra,
                                      QString& status) {
    Protege(QStringLiteral("Get_RegraByTipo"), [&] {
        status = Status::kErroDefault;
        regra.clear();
        if (codigo.isEmpty()) {
            status = faltaInformar(QStringLiteral("CODIGO VENDEDOR"));
            return;
        }
        // A zero or negative type is rejected as not informed.
        if (tipoProduto <= Currency()) {
            status = faltaInformar(QStringLiteral("TIPO DE PRODUTO"));
            return;
        }
        Envia_SQL(QStringLiteral("select tpv_regra_reducao from cartpv") +
                  QStringLiteral(" where tpv_cod_vend=:vend and tpv_tipo_produto=:tp"));
        MapaLinha::Valores valores(Canal());
        valores.add(SQL_INTEIRO, codigo);
        valores.add(SQL_DECIMAL, tipoProduto.toString(4));
        Exec_SQL(Canal(), EXEC_ABRIR);
        status.clear();
        // A missing rule row is not an error: the status and the rule are both empty.
        if (Exec_SQL(Canal(), EXEC_EOF)) return;
        const QString lida = LeituraCampos::Texto(Canal(), QStringLiteral("tpv_regra_reducao"));
        // A blank rule or one of exactly 60 characters is accepted. A 48-character rule instead
        // gives a status saying it has 48 and should have 60.
        if (lida.trimmed().isEmpty() || lida.size() == 60) {
            regra = lida;
            return;
        }
        status = QStringLiteral("Regra ") + lida + QStringLiteral(" esta com tamanho inválido. Esta com ") +
                 QString::number(lida.size()) + QStringLiteral(" e deveria ser ") + QStringLiteral("60");
    });
}

TReducaoComissao TClass_Vendedor::Decode_ReducaoComissao(const QString& grupo) {
    return Protege_Generico(QStringLiteral("TClass_Vendedor"), QStringLiteral("Decode_ReducaoComissao"), [&] {
        // IIDD: two digits before the decimal point and two after.
        auto valor = [&](int inicio) {
            return LeituraCampos::MoedaEstrita(grupo.mid(inicio, 2) + QLatin1Char('.') +
                                               grupo.mid(inicio + 2, 2));
        };
        // Groups start at offsets 0, 4 and 8: 050010001500 gives 5.00, 10.00 and 15.00. A group
        // that is not a number raises.
        return TReducaoComissao{valor(0), valor(4), valor(8)};
    });
}

void TClass_Vendedor::Carrega_Vendedores_Batch(const QString& codigos, QStringList& lista, QString& status) {
    Protege(QStringLiteral("Carrega_Vendedores_Batch"), [&] {
        status.clear();
        lista.clear();
        Valida_Tabela(Canal());
        // Only digits, commas and spaces pass because the list is pasted into the SQL text, not
        // bound. An empty or blank list passes and selects every collaborator.
        static const QRegularExpression soCodigos(QStringLiteral("^[0-9, ]*$"));
        if (!soCodigos.match(codigos).hasMatch()) {
            status = QStringLiteral("Lista de códigos de colaboradores inválida: %1").arg(codigos);
            return;
        }
        QString sql = QStringLiteral("select ven_cod_vend, ven_nome from carven");
        if (!codigos.trimmed().isEmpty()) sql += QStringLiteral(" where ven_cod_vend in (") + codigos + ')';
        Envia_SQL(sql);
        // This statement binds no parameters.
        MapaLinha::Valores(Canal()).add(SQL_SEM_PARAMETROS, QString());
        Exec_SQL(Canal(), EXEC_ABRIR);
        // An empty result is reported as EOF, with an empty list.
        if (Exec_SQL(Canal(), EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        for (; !Exec_SQL(Canal(), EXEC_EOF); Exec_SQL(Canal(), EXEC_PROXIMO))
            lista << Alinha_Str(LeituraCampos::Texto(Canal(), QStringLiteral("ven_cod_vend")), 6, true) +
                         Alinha_Str(LeituraCampos::Texto(Canal(), QStringLiteral("ven_nome")), 40, true);
    });
}

void TClass_Vendedor::Atual_DaEscala(const QString& metodo, const QString& coluna, int filial, int& codigo,
                                     QString& status, bool eofSemLinha) {
    Protege(metodo, [&] {
        status = Status::kErroDefault;
        codigo = 0;
        if (!Pode_Consultar()) {
            status = Status_SemAcessoConsultar();
            return;
        }
        // coluna is pasted into the SQL; the two callers pass only fixed column names.
        Envia_SQL(QStringLiteral("select ") + coluna + QStringLiteral(" from scfger where ger_fg=:fg"));
        MapaLinha::Valores(Canal()).add(SQL_INTEIRO, QString::number(filial));
        Exec_SQL(Canal(), EXEC_ABRIR);
        if (Exec_SQL(Canal(), EXEC_EOF)) {
            status = eofSemLinha ? Status::kEof : QString();
            return;
        }
        const QString valor = LeituraCampos::Texto(Canal(), coluna);
        // A blank column keeps code 0; a non-numeric one raises.
        if (!valor.isEmpty()) codigo = LeituraCampos::InteiroEstrito(valor);
        status.clear();
    });
}

void TClass_Vendedor::Get_Gerente_Atual(int filial, int& codigo, QString& status) {
    // A branch without a scfger row answers an empty status and code 0.
    Atual_DaEscala(QStringLiteral("Get_Gerente_Atual"), QStringLiteral("ger_gerente_atual"), filial, codigo,
                   status, false);
}

void TClass_Vendedor::Get_Farmaceutico_Atual(int filial, int& codigo, QString& status) {
    // A branch without a scfger row answers EOF and code 0.
    Atual_DaEscala(QStringLiteral("Get_Farmaceutico_Atual"), QStringLiteral("ger_farmaceutico_atual"), filial,
                   codigo, status, true);
}

bool TClass_Vendedor::Get_Opcao_Reducao_Comissao_Str(int valor) {
    if (valor == 0) return false;
    if (valor == 1) return true;
    // Any stored value other than 0 or 1 raises.
    throw Exception(QStringLiteral("Erro em Get_Opcao_Reducao_Comissao_Str"));
}

TTiposColaborador TClass_Vendedor::Decode_TipoComissao(const QString& lista) {
    TTiposColaborador tipos = 0;
    if (lista.trimmed().isEmpty()) return tipos;
    QStringList pecas;
    QString status;
    Explode_String(lista, QStringLiteral(","), pecas, status);
    for (const QString& p : pecas) {
        const int n = LeituraCampos::InteiroEstrito(p);
        // Only types 0 to 7 set a bit, so 8 or -1 are ignored; a non-numeric piece raises.
        if (n >= 0 && n <= 7) tipos |= static_cast<TTiposColaborador>(1u << n);
    }
    return tipos;
}

namespace {
QString codificaCliente(const QString& convenio, const QString& cliente) {
    bool ok = false;
    const qint64 codigo = cliente.trimmed().toLongLong(&ok);
    const QString conv = convenio.trimmed();
    // An agreement cut to four digits would name another agreement.
    if (!ok || conv.size() > 4) throw Exception(QStringLiteral("Codifica_Cliente"));
    // The customer number followed by the agreement padded to four characters; Decodifica_Cliente
    // reads the last four characters back as the agreement.
    return MapaLinha::textoInteiro(codigo) + Alinha_Str(conv, 4, false);
}
}  // namespace

QString Codifica_Cliente(const QString& convenio, const QString& cliente) {
    // The last pair coded is kept: a posting codes the same customer for every line.
    static QString ultimoConvenio, ultimoCliente, ultimoCodigo;
    // The empty-code test keeps the first call from matching the empty initial pair.
    if (!ultimoCodigo.isEmpty() && convenio == ultimoConvenio && cliente == ultimoCliente) return ultimoCodigo;
    ultimoCodigo = codificaCliente(convenio, cliente);
    ultimoConvenio = convenio;
    ultimoCliente = cliente;
    return ultimoCodigo;
}

QPair<QString, QString> Decodifica_Cliente(const QString& codigo) {
    const QString t = codigo.trimmed();
    // A longer code would lose digits of the customer.
    if (t.size() > 14) throw Exception(QStringLiteral("'%1' não é um valor inteiro válido").arg(codigo));
    // For example, 00000001230042 gives the agreement 42 from the last four characters and the
    // customer 123 from the first ten, returned in that order.
    const QString cheio = Alinha_Str(t, 14, false);
    auto numero = [](const QString& parte) {
        bool ok = false;
        const qint64 n = parte.toLongLong(&ok);
        if (!ok) throw Exception(QStringLiteral("'%1' não é um valor inteiro válido").arg(parte));
        return QString::number(n);
    };
    return {numero(cheio.right(4)), numero(cheio.left(10))};
}

QVariant IIf_Variant(bool flag, const QVariant& seVerdade, const QVariant& seFalso) {
    // Both values are already evaluated by the caller; only the choice depends on the flag.
    return flag ? seVerdade : seFalso;
}
