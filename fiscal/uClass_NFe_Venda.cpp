// The NF-e of a stored sale-side note (agreement notes, customer returns, homologation notes and
// any sale-side NF-e that is generated again): the reading steps and the header blocks. The items,
// payments, billing and closing are in uClass_NFe_VendaItens.cpp.

#include <QTime>

#include "customers/uClass_FechConv.h"
#include "documents/uClass_ExportaPBM.h"
#include "fiscal/MontagemNFe.h"
#include "fiscal/uClass_NFe_VendaNota.h"
#include "framework/DateUtil.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Texto.h"
#include "masterdata/uClass_CNPJ_CPF.h"
#include "masterdata/uClass_Parametros.h"
#include "platform/host/Exception.h"
#include "platform/host/dk_cmyf.h"

namespace nfevenda {

// This threshold is compared with versao_. Versions below it send no referenced documents and no
// recipient IE indicator.
const Currency kLayout310 = Currency::fromRaw(31000);

// This function-local static holds the equipment-number lookup shared by every sale build in the
// process. Set_NumeroEquipamento replaces it, and Enviar_Referencias copies it into each reference
// context.
TClass_NFe::TNumeroEquipamento& numeroEquipamento() {
    static TClass_NFe::TNumeroEquipamento busca;
    return busca;
}

}  // namespace nfevenda

// The lookup is replaced for every later build, not only the current one.
void TClass_NFe::Set_NumeroEquipamento(TNumeroEquipamento busca) {
    nfevenda::numeroEquipamento() = std::move(busca);
}

// Most readers use the driver's auxiliary table, while some take fixed table numbers. The
// operation number, NF-e configuration and version are derived once, here.
TMontagemNFeVenda::TMontagemNFeVenda(TClass_NFe& driver, const TReg_ChaveNotaVenda& chave,
                                     const TReg_NFELCT& reg, TOpcoesNFeVenda opcoes)
    : d_(driver),
      chave_(chave),
      reg_(reg),
      op_(std::move(opcoes)),
      venda_(driver.Get_TabelaAux()),
      transf_(driver.Get_TabelaAux()),
      filial_(driver.Get_TabelaAux()),
      cidadeEmit_(driver.Get_TabelaAux()),
      cidadeDest_(driver.Get_TabelaAux()),
      cidadeTransp_(4),
      cliente_(driver.Get_TabelaAux()),
      convenio_(3),
      cfop_(driver.Get_TabelaAux()),
      bairro_(driver.Get_TabelaAux()),
      produto_(driver.Get_TabelaAux()),
      lotes_(driver.Get_TabelaAux()),
      fornecedor_(2),
      infoCompl_(3),
      vinculos_(1),
      config_(driver.Get_TabelaAux()) {
    tipo_ = TTiposNotaVenda::Get_NumTipo(chave.Operacao);
    cfg_ = d_.RegPARNFE();
    versao_ = TClass_NFe::Get_VersaoNFe(cfg_.Versao, reg_);
}

// Both agreement operation kinds count as agreement notes.
bool TMontagemNFeVenda::convenio() const {
    return chave_.Operacao == TOperacaoVenda::NotaConvenio ||
           chave_.Operacao == TOperacaoVenda::NotaConvenioNFe;
}

// The sale key uses base operation 0 and the item's sequence, or 1 when no items are loaded. at()
// throws for an index past the items.
TNI_ChaveItem TMontagemNFeVenda::chaveItem(int indice) const {
    TNI_ChaveItem k;
    k.lct_fg = static_cast<std::int16_t>(chave_.FG);
    k.lct_base_oper = 0;
    k.lct_tipo = static_cast<std::int16_t>(tipo_);
    k.lct_nota = static_cast<std::int32_t>(chave_.Nota);
    k.lct_serie = chave_.Serie;
    k.lct_seq = itens_.empty() ? 1 : itens_.at(static_cast<std::size_t>(indice)).Sequencia;
    return k;
}

bool TMontagemNFeVenda::falhou(const QString& st, const QString& prefixo, const QString& naoEncontrado,
                               QString& status) {
    return montagemnfe::falhou(st, prefixo, naoEncontrado, status);
}

// A block the engine refused stops the note: it would otherwise go out without it.
bool TMontagemNFeVenda::enviado(const QString& resposta, QString& status) {
    // The current step is passed along, so a refused block is reported under it.
    return TClass_NFe::Enviar_Passo(passo, resposta, status);
}

// ---- reading steps ---------------------------------------------------------------------------

QString TMontagemNFeVenda::Carregar_TributosItemVenda() {
    // The derived state is reset so each call starts from defaults: no return, no service CNAE,
    // CFOP 0 and CFOP type 4.
    devolucao_ = false;
    cnaeServico_.clear();
    cfopNota_ = 0;
    tipoCFOP_ = 4;
    impostos_.clear();
    QStringList cfops;
    TNotaImpostoCTRL ctrl(static_cast<std::uint8_t>(d_.Get_TabelaAux()));
    std::map<std::int32_t, std::shared_ptr<TNI_NotaImposto_Item>> lidos;
    const auto produto = [&](int i) {
        return QString::number(itens_.at(static_cast<std::size_t>(i)).Produto);
    };
    try {
        // All of the note's entries are read in one call with the first item's key and mapped by
        // sequence. An exception names the first item's product.
        lidos = ctrl.get_NotaImpostoNota(chaveItem(0));
    } catch (const std::exception& ex) {
        return QStringLiteral("Erro ao resgatar informações de tributação de item (3): ") +
               QString::fromUtf8(ex.what()) + QStringLiteral("\r\nProduto: ") + produto(0);
    }
    for (int i = 0; i < static_cast<int>(itens_.size()); ++i) {
        const auto achado = lidos.find(itens_.at(static_cast<std::size_t>(i)).Sequencia);
        auto e = achado != lidos.end() ? achado->second : std::make_shared<TNI_NotaImposto_Item>(false);
        if (montagemnfe::semEntradas(*e) || !e->CFOP)
            return QStringLiteral(
                       "Erro ao consultar Impostos de Itens da Nota Fiscal (%1): Impostos de Itens não "
                       "localizados.\r\nProduto: ")
                       .arg(montagemnfe::semEntradas(*e) ? 1 : 2) +
                   produto(i);
        const std::int32_t cfop = e->CFOP->lct_cfop_lcto;
        // Once any item's CFOP is a return CFOP, devolucao_ stays true.
        if (!devolucao_) devolucao_ = cfop_.isCFOPDevolucao(cfop);
        // The CNAE comes from the first service item (taxation type 4) with an ISS entry. Later
        // ones are ignored once it is set.
        if (cnaeServico_.isEmpty() && e->CFOP->old_lct_tipo_tributacao == 4 && e->ServicoISS) {
            if (e->ServicoISS->lct_cnae > 0) {
                cnaeServico_ = QString::number(e->ServicoISS->lct_cnae);
            } else {
                // An entry without its CNAE: the service product's own.
                QString st;
                // Products are read only when an ISS entry lacks its CNAE, and a read failure is
                // returned as the error.
                if (!Ler_Produtos(st)) return st;
                const auto p = produtos_.find(itens_.at(static_cast<std::size_t>(i)).Produto);
                if (p == produtos_.end()) return QStringLiteral("Produto não localizado");
                if (!p->second.reg.CNAE.trimmed().isEmpty()) cnaeServico_ = p->second.reg.CNAE.trimmed();
            }
        }
        // The distinct CFOPs are kept as text in first-seen order.
        if (!cfops.contains(QString::number(cfop))) cfops << QString::number(cfop);
        impostos_.push_back(std::move(e));
    }
    // The note's CFOP is chosen from the header's nature of operation and the item CFOPs, and its
    // type is derived from it.
    cfopNota_ = Seleciona_CodigoLista(capa_.NaturezaOperacao, &cfops, true);
    tipoCFOP_ = TClass_CFOP::GetTipoCFOPByNF(capa_, cfopNota_);
    return QString();
}

bool TMontagemNFeVenda::Ler_Nota(QString& status) {
    passo = QStringLiteral("CONSULTA_NF");
    // The note and its items are read by a key derived from the sale key.
    const TReg_ChaveNotaTipo chaveTipo = TClass_Venda::Get_ChaveNotaTipo_ByItem(
        TReg_ChaveVenda{chave_.FG, chave_.Operacao, static_cast<std::int32_t>(chave_.Nota), chave_.Serie});
    if (falhou(venda_.ConsultarNota(chaveTipo), QStringLiteral("Erro ao consultar Nota Fiscal: "),
               QStringLiteral("NF não localizada"), status))
        return false;
    capa_ = venda_.Get_RegistroCapa();
    passo = QStringLiteral("CONSULTA_ITENS");
    if (falhou(venda_.Carregar_Lista_ItensNF(chaveTipo, false, false, false, 0),
               QStringLiteral("Erro ao consultar Itens da Nota Fiscal: "),
               QStringLiteral("Itens não localizados"), status))
        return false;
    itens_.clear();
    for (int i = 0; i < venda_.Get_QtdeItensNF(); ++i) itens_.push_back(venda_.Get_ItemNF(i));
    // A read that returns no status but yields no items still stops the note.
    if (itens_.empty()) {
        status = QStringLiteral("Erro ao consultar Itens da Nota Fiscal: Itens não localizados");
        return false;
    }
    passo = QStringLiteral("CONSULTA_TRIBUTOS");
    // The taxes are read after the items because Carregar_TributosItemVenda walks itens_ and maps
    // entries by item sequence.
    if (falhou(Carregar_TributosItemVenda(),
               QStringLiteral("Erro ao consultar Impostos de Itens da Nota Fiscal: "),
               QStringLiteral("Impostos de Itens não localizados"), status))
        return false;
    passo = QStringLiteral("CONSULTA_LOTES");
    TReg_Filtro_LOTMOV filtro;
    // The lot movements of the whole note are loaded once, filtered by its header.
    TClass_Lote::Filtro_LOTMOV_ByNotaVenda(capa_, filtro);
    QString st;
    lotes_.Carrega_Lista_LOTMOV(filtro, false, st);
    return !falhou(st, QStringLiteral("Erro ao consultar Lotes Movimentados na Nota Fiscal: "), QString(),
                   status);
}

// The issuer, its city and country, the recipient, the CFOP and the series.
bool TMontagemNFeVenda::Ler_Partes(QString& status) {
    QString st;
    // passoLido sets the step, runs the read, which writes into the shared st, and checks st
    // through falhou.
    const auto passoLido = [&](const char* nome, const std::function<void()>& ler, const QString& prefixo,
                               const QString& naoEncontrado) {
        passo = QLatin1String(nome);
        ler();
        return !falhou(st, prefixo, naoEncontrado, status);
    };
    if (!passoLido(
            "CONSULTA_EMITENTE", [&] { filial_.Consultar(QString::number(chave_.FG), st); },
            QStringLiteral("Erro ao consultar cadastro da Filial: "),
            QStringLiteral("Filial não localizada")))
        return false;
    // Each record is taken only after its read succeeds, because the next read is keyed by a field
    // of it.
    filial_.Get_Registro(emp_);
    if (!passoLido(
            "CONSULTA_CIDADE_EMITENTE",
            [&] { cidadeEmit_.Consultar(QString::number(emp_.Cod_Cidade), false, st); },
            QStringLiteral("Erro ao consultar Cidade da Filial: "), QStringLiteral("Cidade não localizada")))
        return false;
    cidadeEmit_.Get_Registro(cidEmit_);
    if (!passoLido(
            "CONSULTA_PAIS_EMITENTE",
            [&] { cidadeEmit_.Consultar_PaisIBGE(QString::number(cidEmit_.PaisIBGE), st); },
            QStringLiteral("Erro ao consultar País da Filial: "), QStringLiteral("País não localizado")))
        return false;
    cidadeEmit_.Get_RegistroPais(paisEmit_);
    if (!Ler_Destinatario(status)) return false;
    if (!passoLido(
            "CONSULTA_CFOP", [&] { cfop_.Consultar(cfopNota_, tipoCFOP_, st); },
            QStringLiteral("Erro ao consultar Informações do CFOP: "), QStringLiteral("CFOP não localizado")))
        return false;
    cfop_.Get_Registro(regCFOP_);
    // The sequencing, model and series checks run only when AmbienteTrabalho is 2. Any other value
    // ends the reading here.
    if (cfg_.AmbienteTrabalho != 2) return true;
    const bool nfe = kind(TOperacaoVenda::VendaNFe) || kind(TOperacaoVenda::RetornoClienteNFe) ||
                     kind(TOperacaoVenda::NotaConvenioNFe);
    TReg_SCFSEQ3 seq;
    // NF-e operations read the NFE_S sequence and the others read NFMODUN_S, both for the note's
    // series.
    const TReg_ChaveSEQ3 chaveSeq{chave_.FG, nfe ? TTipoSequencia::NFE_S : TTipoSequencia::NFMODUN_S,
                                  chave_.Serie};
    if (!passoLido(
            "CONSULTA_SEQUENCIAMENTO_NF", [&] { filial_.Consultar_SCFSEQ3(chaveSeq, seq, st); },
            QStringLiteral("Erro ao consultar Sequenciamento de NF: "),
            QStringLiteral("Sequenciamento de Nota Fiscal não localizado")))
        return false;
    // The model is read only to confirm it exists; the local reader is discarded.
    TClass_ModelosNF modelos(d_.Get_TabelaAux());
    if (!passoLido(
            "CONSULTA_MODELO_NF", [&] { modelos.Consultar_ModeloNF(seq.Modelo, st); },
            QStringLiteral("Erro ao consultar Modelo de NF: "),
            QStringLiteral("Modelo de Nota Fiscal não localizado")))
        return false;
    passo = QStringLiteral("VALIDA_SERIE_NF");
    // The series must be non-empty and unchanged by Filtra_Numeros.
    if (chave_.Serie.isEmpty() || Filtra_Numeros(chave_.Serie) != chave_.Serie) {
        status = QStringLiteral("Impossível continuar, a série da Nota Fiscal deve conter somente números");
        return false;
    }
    return true;
}

// The agreement company of an agreement note, else the customer; their city, country and
// neighbourhood.
bool TMontagemNFeVenda::Ler_Destinatario(QString& status) {
    QString st;
    passo = QStringLiteral("CONSULTA_DESTINATARIO");
    std::int32_t cidade = 0, bairro = 0;
    // An agreement note takes its city and neighbourhood from the agreement company, and other
    // notes from the customer. Both reads are keyed by capa_.Empresa.
    if (convenio()) {
        convenio_.Consultar(capa_.Empresa, false, false, st);
        if (falhou(st, QStringLiteral("Erro ao consultar Convênio: "),
                   QStringLiteral("Convênio não localizado"), status))
            return false;
        convenio_.Get_Registro(empresa_);
        cidade = empresa_.emp_cidade;
        bairro = empresa_.emp_bairro;
    } else {
        cliente_.Consultar(capa_.Empresa, capa_.Cliente, false, st);
        if (falhou(st, QStringLiteral("Erro ao consultar Cliente: "),
                   QStringLiteral("Cliente não localizado"), status))
            return false;
        cliente_.Get_Registro(cli_);
        cidade = cli_.cdc_cidade;
        bairro = cli_.cdc_bairro;
    }
    passo = QStringLiteral("CONSULTA_CIDADE_DESTINATARIO");
    cidadeDest_.Consultar(QString::number(cidade), false, st);
    if (falhou(st, QStringLiteral("Erro ao consultar Cidade do Cliente: "),
               QStringLiteral("Cidade não localizada"), status))
        return false;
    cidadeDest_.Get_Registro(cidDest_);
    passo = QStringLiteral("CONSULTA_PAIS_DESTINATARIO");
    cidadeDest_.Consultar_PaisIBGE(QString::number(cidDest_.PaisIBGE), st);
    if (falhou(st, QStringLiteral("Erro ao consultar País do Cliente: "),
               QStringLiteral("País não localizado"), status))
        return false;
    cidadeDest_.Get_RegistroPais(paisDest_);
    passo = QStringLiteral("CONSULTA_BAIRRO_DESTINATARIO");
    // The neighbourhood is keyed by both the neighbourhood code and the city.
    bairro_.Consultar(TChave_CADBAI{bairro, cidade}, true, st);
    if (falhou(st, QStringLiteral("Erro ao consultar Bairro do Cliente: "),
               QStringLiteral("Bairro não localizado"), status))
        return false;
    bairro_.Get_Registro(bai_);
    return true;
}

// Transport, complementary texts, receivable titles, agreement billing, links, freight rows,
// authorised readers and the sale's information rows.
bool TMontagemNFeVenda::Ler_Complementos(QString& status) {
    QString st;
    // The transport records are initialised before the shared transport reader fills them through
    // the lambda.
    TClass_Transferencia::Init_Registros_TRANSPLCT(transp_, carga_);
    if (!montagemnfe::Ler_DadosTransporte(
            passo, [&](QString& s) { transf_.Get_TRANSPLCT1(capa_, transp_, carga_, s); }, transp_,
            codTransportadora_, fornecedor_, cidadeTransp_, transportadora_, cidTransp_, status))
        return false;
    passo = QStringLiteral("INFO_ADD_NF");
    infoCompl_.Get_InfoComplByNF_Venda(capa_, info_, st);
    if (falhou(st, QStringLiteral("Erro ao consultar informações adicionais da NF: "), QString(), status))
        return false;
    passo = QStringLiteral("CONSULTA_TITULOS");
    titulos_.clear();
    // Titles are read only when the header names a duplicate and a reader is registered in
    // NFeVenda::LerTitulos. Otherwise titulos_ stays empty.
    if (!capa_.Duplicata.trimmed().isEmpty() && NFeVenda::LerTitulos() &&
        falhou(NFeVenda::LerTitulos()(capa_.FG, capa_.Duplicata, titulos_),
               QStringLiteral("Erro ao consultar informações sobre títulos da NF: "), QString(), status))
        return false;
    if (!Ler_Faturamento(status)) return false;
    passo = QStringLiteral("INFO_FRETE_ICMS_VDA_ECOM");
    venda_.CarregarLst_ESTLCT7V(chave_, st);
    if (falhou(st, QStringLiteral("Erro ao resgatar informações de tributação de item: "), QString(), status))
        return false;
    // comFretes_ records whether the freight rows read left st empty.
    comFretes_ = st.isEmpty();
    passo = QStringLiteral("INFO_AUT_OBTER_XML");
    config_.Carregar_PARNFE1(chave_.FG, st);
    if (falhou(st, QStringLiteral("Erro ao resgatar os CNPJs/CPFs de autorização para download de XML: "),
               QString(), status))
        return false;
    // The information rows are read last, and that read returns no status.
    Ler_InfoVenda();
    return true;
}

// The billing keys of an agreement note, then the note's links. A return whose links cannot be read
// would go out without the documents it returns, so a failed read stops the note.
bool TMontagemNFeVenda::Ler_Faturamento(QString& status) {
    QString st;
    // limite stays 0 for non-agreement notes and is passed to the link read.
    int limite = 0;
    if (convenio()) {
        TClass_FechConv fech(3);
        int keyFg = 0;
        QString keyId;
        chavesFaturamento_.clear();
        // An exception or a non-empty status from the billing reads leaves chavesFaturamento_
        // empty instead of stopping the note.
        try {
            // Keyed as the header was stored, as the links are: without the series switch the
            // header keeps "--" whatever series the NF-e carries.
            fech.Consulta_CARKEYNF(chave_.FG, static_cast<int>(chave_.Nota), tipo_, capa_.Serie, keyFg, keyId,
                                   st);
            fech.CarregaLista_CARKEYNF_by_KeyNota(chave_.FG, static_cast<int>(chave_.Nota), tipo_,
                                                  capa_.Serie, chavesFaturamento_, st);
        } catch (const std::exception&) {
            chavesFaturamento_.clear();
        }
        if (!st.isEmpty()) chavesFaturamento_.clear();
        TClass_Parametros parametros(1);
        // The parameters come from the logged branch when it is positive, otherwise from the
        // note's branch.
        const int logada = ParametrosHost::Inteiro(ParametroHost::FilialLogada);
        parametros.Consultar(logada > 0 ? logada : chave_.FG, st);
        TReg_SCFPAR par;
        parametros.Get_Registro(par);
        // A branch that bills every sale of the agreement names no coupons in the note.
        if (st.isEmpty() && par.par_considerar_todas_vendas) return true;
        limite = 500;
    }
    passo = QStringLiteral("GET_VINCULOS_LCTO_BYNF");
    // Links are read for every note except an agreement note whose branch bills all sales, which
    // returned above without them.
    vinculos_.Get_VinculosLcto_ByNF(capa_, {}, limite, st);
    return !falhou(st, QStringLiteral("Erro ao consultar notas referenciadas: "), QString(), status);
}

// The information rows of the sale: intermediary, the issuer's substitute registration, the
// delivery-card flag and the marketplace payment text.
void TMontagemNFeVenda::Ler_InfoVenda() {
    passo = QStringLiteral("Consulta InfoIntermediador");
    // The fields are cleared first, so a note without rows sends none of them.
    Limpa_Registro_InfoIntermediador(intermediador_);
    iest_.clear();
    marketplace_.clear();
    posDelivery_ = false;
    // The operation numbers of data types 56, 58, 60 and 61 are resolved so the query can filter
    // by them.
    const int k56 = TClass_ExportaPBM::Get_VDAINF1_NumOperacao_ByTipoDados(56);
    const int k58 = TClass_ExportaPBM::Get_VDAINF1_NumOperacao_ByTipoDados(58);
    const int k60 = TClass_ExportaPBM::Get_VDAINF1_NumOperacao_ByTipoDados(60);
    const int k61 = TClass_ExportaPBM::Get_VDAINF1_NumOperacao_ByTipoDados(61);
    const int c = d_.Canal();
    Envia_SQL(QStringLiteral(
        "select vda_operacao, vda_str_info from vdainf1 where vda_fg = :fg and vda_nota = :nota "
        "and vda_tipo = :tipo and vda_serie = :serie and vda_operacao in (:k56, :k58, :k60, "
        ":k61) order by vda_operacao"));
    // The values are bound in placeholder order: fg, nota, tipo, serie, then the four operation
    // numbers. Reordering either side breaks the query.
    MapaLinha::Valores v(c);
    v.inteiro(chave_.FG);
    v.inteiro(chave_.Nota);
    v.inteiro(tipo_);
    v.texto(chave_.Serie);
    for (int k : {k56, k58, k60, k61}) v.inteiro(k);
    Exec_SQL(c, EXEC_ABRIR);
    // Rows come ordered by operation. If an operation repeats, the later row overwrites the
    // earlier value.
    for (; !Exec_SQL(c, EXEC_EOF); Exec_SQL(c, EXEC_PROXIMO)) {
        const int oper = LeituraCampos::Inteiro(c, QStringLiteral("vda_operacao"));
        const QString texto = LeituraCampos::TextoLongo(c, QStringLiteral("vda_str_info"));
        if (oper == k56)
            intermediador_ = Decode_InfoIntermediador(texto);
        else if (oper == k58)
            iest_ = texto;
        else if (oper == k60)
            posDelivery_ = texto.trimmed().toUpper() == QStringLiteral("POSDELIVERY");
        else if (oper == k61)
            marketplace_ = texto.trimmed();
    }
}

// ---- header blocks ---------------------------------------------------------------------------

void TMontagemNFeVenda::Montar_ID(TReg_ID& id) {
    Limpa_Registro_ID(id);
    // A sale of Oper3 with nature 5929 forces payment indicator 2 over any other.
    const bool oper3 = capa_.SubTipo == TOperVenda::Oper3;
    const bool semPagamento = oper3 && capa_.NaturezaOperacao == 5929;
    // The indicator is 1 for payment condition 1 or an agreement note, else 0.
    indicadorPagamento_ = capa_.CondicaoPgto == 1 || convenio() ? 1 : 0;
    if (semPagamento) indicadorPagamento_ = 2;
    id.IndicadorPagamento = indicadorPagamento_;
    id.UF = montagemnfe::codigoUF(uf_, cidEmit_.UF, cidEmit_.IBGE);
    id.NF = static_cast<std::int32_t>(chave_.Nota);
    id.NaturezaOperacao = regCFOP_.Descricao;
    id.Modelo = 55;
    id.Serie = chave_.Serie.toInt();
    // The time comes from the header text in HH:mm:ss format. Unparseable text, for example
    // "08:05" without seconds, gives midnight.
    const QTime hora = QTime::fromString(capa_.Hora, QStringLiteral("HH:mm:ss"));
    id.DataEmissao = QDateTime(capa_.DataEmissao.date(), hora.isValid() ? hora : QTime(0, 0));
    id.DataSaidaEntrada = id.HoraSaidaEntrada = id.DataEmissao;
    id.CodigoMunicipioIBGE = cidEmit_.IBGE;
    id.TipoAmbiente = cfg_.Ambiente;
    id.VersaoSistema = montagemnfe::versaoSistema();
    id.TipoEmissao = 0;
    // A negative stored operation type means the identity is derived from the note. Otherwise the
    // stored NF-e record's values are used as they stand.
    if (reg_.lct_tipo_operacao < 0) {
        const bool entrada =
            kind(TOperacaoVenda::RetornoClienteM1) || kind(TOperacaoVenda::RetornoClienteNFe);
        id.TipoNF = entrada ? 0 : 1;
        id.FinalidadeNFe = cfg_.Versao >= 2 && devolucao_ ? 3 : 0;
        id.PresencaComprador = op_.Presenca;
        // For VendaNFe, presence is taken from the stored NF-e info when that read succeeds;
        // otherwise op_.Presenca stays.
        if (kind(TOperacaoVenda::VendaNFe)) {
            TReg_NFELCT chaveNFe = reg_;
            chaveNFe.lct_fg = chave_.FG;
            chaveNFe.lct_nota = static_cast<std::int32_t>(chave_.Nota);
            chaveNFe.lct_tipo = tipo_;
            chaveNFe.lct_serie = chave_.Serie;
            chaveNFe.lct_base_oper = 0;
            QString st;
            d_.InfoNFe_Consultar(chaveNFe, st);
            TReg_NFELCT lido;
            d_.Get_RegNFELCT(lido);
            if (st.isEmpty()) id.PresencaComprador = lido.lct_presenca_comprador;
        }
        // The destination is 0 when the issuer and recipient share a UF, else 1, before the
        // overrides below.
        id.IdDestino = cidEmit_.UF == cidDest_.UF ? 0 : 1;
        const bool outros = !convenio() && !kind(TOperacaoVenda::RetornoClienteNFe);
        // A non-agreement, non-return note with presence 1 and a customer IE without digits is
        // forced to destination 0.
        if (outros && id.PresencaComprador == 1 && Apenas_Numeros(cli_.cdc_ie).isEmpty()) id.IdDestino = 0;
        if (kind(TOperacaoVenda::RetornoClienteNFe) &&
            QString::number(cfopNota_).startsWith(QLatin1Char('1')))
            id.IdDestino = 0;
        if (cfg_.Versao >= 2) {
            QString st;
            if (cli_.cdc_ie.toUpper() != QStringLiteral("ISENTO"))
                fornecedor_.Validar_InscricaoEstadual(cli_.cdc_cidade, cli_.cdc_ie, st);
            // IndFinal is 1 when the IE is "ISENTO" or fails validation. "ISENTO" skips
            // validation, so st stays empty for it.
            id.IndFinal = cli_.cdc_ie.toUpper() == QStringLiteral("ISENTO") || !st.isEmpty() ? 1 : 0;
        }
        // Oper3 without ForcarInterno overrides destination, final consumer and presence, whatever
        // was derived above.
        if (oper3 && !op_.ForcarInterno) {
            id.IdDestino = 0;
            id.IndFinal = 1;
            id.PresencaComprador = 1;
        }
    } else {
        id.TipoNF = reg_.lct_tipo_operacao == 0 ? 0 : 1;
        id.FinalidadeNFe = static_cast<std::uint8_t>(Get_FinalidadeNFe_ByCodigo(reg_.lct_finalidade_nfe));
        id.PresencaComprador = reg_.lct_presenca_comprador;
        id.IdDestino = static_cast<std::uint8_t>(Get_IdDestino_ByCodigo(reg_.lct_local_destino_operacao));
        id.IndFinal = isConsumidorFinal(reg_.lct_tipo_consumidor) ? 1 : 0;
    }
    // NaoContribuinte overrides both branches, setting presence 0 and taking the final consumer
    // from the stored consumer type.
    if (op_.NaoContribuinte) {
        id.PresencaComprador = 0;
        id.IndFinal = isConsumidorFinal(reg_.lct_tipo_consumidor) ? 1 : 0;
    }
    // The intermediary indicator comes from the rows read in Ler_InfoVenda, so the complements
    // must be read before the header.
    id.IndicadorIntermediador = intermediador_.IndicadorIntermediador;
    id.Versao = reg_.lct_versao_nfe;
    id.ChaveSeguranca = reg_.lct_chave_seguranca;
}

bool TMontagemNFeVenda::Enviar_Referencias(QString& status) {
    if (versao_ < nfevenda::kLayout310) return true;
    passo = QStringLiteral("REG_DOCTO_FISCAL_REF");
    NFeVenda::TContextoReferencia ctx;
    ctx.UFFilial = montagemnfe::codigoUF(uf_, cidEmit_.UF, cidEmit_.IBGE);
    ctx.CNPJFilial = emp_.CNPJ;
    ctx.NumeroEquipamento = nfevenda::numeroEquipamento();
    for (int i = 0; i < vinculos_.Count_VinculoLcto(); ++i) {
        TReg_VinculoLcto v;
        QString st;
        // Each link is read by index. A read failure or an error from Montar_Referencia stops the
        // note, the latter returned as the status itself.
        vinculos_.GetLst_VinculoLcto(i, v, st);
        if (!enviado(st, status)) return false;
        TReg_DoctoFiscalRef ref;
        st = NFeVenda::Montar_Referencia(v, ctx, ref);
        if (!st.isEmpty()) {
            status = st;
            return false;
        }
        d_.SetNFe_DoctoFiscalRef(ref, st);
        if (!enviado(st, status)) return false;
    }
    return true;
}

void TMontagemNFeVenda::Montar_Emitente(TReg_Emitente& em) {
    Limpa_Registro_Emitente(em);
    em.CNPJCPF = Apenas_Numeros(emp_.CNPJ);
    em.IE = emp_.Inscricao;
    em.Razao = emp_.Razao;
    em.Fantasia = emp_.Fantasia;
    em.EnderecoFone = Apenas_Numeros(emp_.Telefone);
    em.EnderecoCEP = montagemnfe::cepNumero(emp_.CEP);
    em.EnderecoLogradouro = montagemnfe::comSublinhado(emp_.Endereco);
    em.EnderecoNumero = emp_.Endereco_Num;
    em.EnderecoComplemento = emp_.Complemento;
    em.EnderecoBairro = emp_.Bairro;
    em.CodigoMunicipioIBGE = cidEmit_.IBGE;
    em.Cidade = cidEmit_.Nome;
    em.UF = cidEmit_.UF;
    em.CodigoPais = cidEmit_.PaisIBGE;
    em.Pais = paisEmit_.Nome;
    em.IEST = iest_;
    // IM and CNAE are sent only when Carregar_TributosItemVenda found a service CNAE.
    if (!cnaeServico_.trimmed().isEmpty()) {
        em.IM = emp_.Inscr_Mun;
        em.CNAE = cnaeServico_;
    }
    // Enquadramento 0 maps to CRT 0, 4 maps to 1 and any other value to 2. The result is kept in
    // crt_.
    em.CRT = emp_.Enquadramento == 0 ? 0 : emp_.Enquadramento == 4 ? 1 : 2;
    crt_ = em.CRT;
}

void TMontagemNFeVenda::Montar_Destinatario(TReg_Destinatario& de) {
    Limpa_Registro_Destinatario(de);
    const bool l310 = versao_ >= nfevenda::kLayout310;
    if (convenio()) {
        const TReg_CAREMP& e = empresa_;
        de.CNPJCPF = Apenas_Numeros(e.emp_cnpj);
        de.Nome = e.emp_razao;
        // The phone digits are left-padded with zeros to 10 and cut to the first 10. Example:
        // "113333444" gives "0113333444" and "551133334444" gives "5511333344".
        de.EnderecoFone = Apenas_Numeros(e.emp_telefone).rightJustified(10, QLatin1Char('0')).left(10);
        de.EnderecoCEP = montagemnfe::cepNumero(e.emp_cep);
        de.EnderecoLogradouro = montagemnfe::comSublinhado(e.emp_endereco);
        de.EnderecoNumero = e.emp_endereco_num;
        de.EnderecoComplemento = e.emp_complemento;
        TClass_CNPJ_CPF validador;
        QString st;
        // The IE is validated against the recipient's UF; an empty st means it passed.
        validador.Valida_InscricaoEstadual(e.emp_inscricao, cidDest_.UF, true, st);
        const bool isento = e.emp_inscricao.toUpper() == QStringLiteral("ISENTO");
        // At kLayout310 or later, "ISENTO" gives indicator 1, a valid IE gives 0, and any other IE
        // gives 2 without the IE. Below it, a valid non-exempt IE is sent with indicator 0, and
        // the last branch is reached only by an exempt IE that validated.
        if (l310 && isento) {
            de.IndIEDest = 1;
            de.IE = e.emp_inscricao;
        } else if (st.isEmpty() && !isento) {
            de.IndIEDest = 0;
            de.IE = e.emp_inscricao;
        } else if (l310) {
            de.IndIEDest = 2;
        } else if (st.isEmpty()) {
            de.IE = e.emp_inscricao;
        }
    } else {
        de.CNPJCPF = Apenas_Numeros(cli_.cdc_cpf);
        QString st;
        fornecedor_.Validar_InscricaoEstadual(cli_.cdc_cidade, cli_.cdc_ie, st);
        const bool valida = st.isEmpty();
        if (l310) {
            // Contributor type 3 gives indicator 1 without sending the IE.
            if (cli_.cdc_tipo_contribuinte == 3) {
                de.IndIEDest = 1;
            } else if (cli_.cdc_ie.toUpper() == QStringLiteral("ISENTO") || !valida) {
                de.IndIEDest = 2;
            } else {
                de.IndIEDest = 0;
                de.IE = cli_.cdc_ie;
            }
        } else if (valida) {
            de.IE = cli_.cdc_ie;
        }
        de.SUFRAMA = cli_.cdc_suframa;
        // A homologation note replaces the recipient's name with the fixed text.
        de.Nome = kind(TOperacaoVenda::HomologacaoNFe)
                      ? QStringLiteral("NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL")
                      : cli_.cdc_razao;
        // Customer phones use 11 digits, padded and cut as for agreement companies.
        de.EnderecoFone = Apenas_Numeros(cli_.cdc_telefone).rightJustified(11, QLatin1Char('0')).left(11);
        de.EnderecoCEP = montagemnfe::cepNumero(cli_.cdc_cep);
        de.EnderecoLogradouro = montagemnfe::comSublinhado(cli_.cdc_endereco);
        de.EnderecoNumero = cli_.cdc_endereco_num;
        de.EnderecoComplemento = cli_.cdc_complemento;
    }
    de.EnderecoBairro = bai_.Nome;
    de.CodigoMunicipioIBGE = cidDest_.IBGE;
    de.Cidade = cidDest_.Nome;
    de.UF = cidDest_.UF;
    de.CodigoPais = cidDest_.PaisIBGE;
    de.Pais = paisDest_.Nome;
    // A foreign customer (UF "EX") loses its document and gets city "EXTERIOR" with IBGE code
    // 9999999.
    if (!convenio() && de.UF.toUpper() == QStringLiteral("EX")) {
        de.CNPJCPF.clear();
        de.Cidade = QStringLiteral("EXTERIOR");
        de.CodigoMunicipioIBGE = 9999999;
    }
    // NaoContribuinte is applied last, overriding any indicator and IE set above.
    if (op_.NaoContribuinte) {
        de.IndIEDest = 2;
        de.IE.clear();
    }
}

bool TMontagemNFeVenda::Enviar_Cabecalho(QString& status) {
    QString st;
    passo = QStringLiteral("REG_ID");
    Montar_ID(id_);
    // Links count only from kLayout310 on, matching Enviar_Referencias, which sends none below it.
    const int referencias = versao_ >= nfevenda::kLayout310 ? vinculos_.Count_VinculoLcto() : 0;
    // The purpose is checked against the return flag and the link count before the identity is
    // sent.
    if (!montagemnfe::Conferir_Finalidade(id_, devolucao_, referencias, status)) return false;
    d_.SetNFe_IdNF(id_, st);
    if (!enviado(st, status)) return false;
    passo =
        QStringLiteral("REG_INFOINTERMEDIADOR (IndIntermed=%1)").arg(intermediador_.IndicadorIntermediador);
    // The intermediary block is sent only when the indicator is 2.
    if (intermediador_.IndicadorIntermediador == 2) {
        d_.SetNFe_InfoIntermediador(intermediador_, st);
        if (!enviado(st, status)) return false;
    }
    if (!Enviar_Referencias(status)) return false;
    passo = QStringLiteral("REG_EMITENTE");
    TReg_Emitente em;
    Montar_Emitente(em);
    d_.SetNFe_Emitente(em, st);
    if (!enviado(st, status)) return false;
    // A customer return is delivered to and picked up at the issuer; other notes send both empty.
    passo = QStringLiteral("REG_ENTREGA");
    TReg_Entrega en;
    TReg_Retirada re;
    if (kind(TOperacaoVenda::RetornoClienteNFe)) {
        // The issuer's address part is copied into the delivery through its base, then the
        // identity fields are copied and the country is cleared. The pickup takes the delivery's
        // TReg_Local part.
        static_cast<TReg_EnderecoNFe&>(en) = em;
        en.CNPJCPF = em.CNPJCPF;
        en.IE = em.IE;
        en.Razao = em.Razao;
        en.Pais.clear();
        static_cast<TReg_Local&>(re) = en;
    }
    d_.SetNFe_Entrega(en, st);
    if (!enviado(st, status)) return false;
    passo = QStringLiteral("REG_RETIRADA");
    d_.SetNFe_Retirada(re, st);
    if (!enviado(st, status)) return false;
    passo = QStringLiteral("REG_DESTINATARIO");
    TReg_Destinatario de;
    Montar_Destinatario(de);
    d_.SetNFe_Destinatario(de, st);
    if (!enviado(st, status)) return false;
    // The authorised XML readers are the last block of the header.
    return d_.Enviar_LeitoresXML(config_, passo, status);
}

bool TMontagemNFeVenda::Montar(QString& status) {
    // The steps stop at the first failure, which leaves its status. Order matters because the
    // reads fill the state that the later sends use.
    return Ler_Nota(status) && Ler_Partes(status) && Ler_Complementos(status) && Enviar_Cabecalho(status) &&
           Enviar_Itens(status) && Enviar_Transporte(status) && Enviar_Pagamentos(status) &&
           Enviar_Cobranca(status) && Enviar_InfoAdicional(status);
}

void TClass_NFe::GerarNota(const TReg_ChaveNotaVenda& chave, TReg_NFELCT reg, TReg_RetornoXML& retorno,
                           std::uint8_t validar, std::uint8_t presenca, std::uint8_t /*reservado*/,
                           std::uint8_t forcarInterno, std::uint8_t posDelivery, std::uint8_t naoContribuinte,
                           const QString& descricaoPadrao, QString& status) {
    // validar, posDelivery and naoContribuinte count only when exactly 1, while forcarInterno
    // counts for any non-zero value. The builder lives only inside the lambda, and
    // Montar_Guardando receives its step.
    Executar_Montagem(
        [&](QString& passo) {
            TOpcoesNFeVenda op;
            op.Validar = validar == 1;
            op.Presenca = presenca;
            op.ForcarInterno = forcarInterno != 0;
            op.PosDelivery = posDelivery == 1;
            op.NaoContribuinte = naoContribuinte == 1;
            op.DescricaoPadrao = descricaoPadrao;
            TMontagemNFeVenda m(*this, chave, reg, op);
            return Montar_Guardando(m.passo, passo, [&] { return m.Montar(status); });
        },
        retorno, validar == 1, status);
}

// The XML is signed, generated and, only if asked, validated. The first step with a status returns
// its error with a prefix and skips the rest.
QString TClass_NFe::Concluir_XML(TReg_RetornoXML& retorno, bool validar) {
    QString st;
    AssinarXML(st);
    if (!st.isEmpty()) return QStringLiteral("Houve erro ao assinar o XML da NF-e: ") + st;
    GerarXML(retorno, st);
    if (!st.isEmpty()) return QStringLiteral("Houve erro ao gerar XML da NF-e: ") + st;
    if (validar) {
        ValidarXML(st);
        if (!st.isEmpty()) return QStringLiteral("Houve erro ao validar XML da NF-e: ") + st;
    }
    return QString();
}
