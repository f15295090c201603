// The NF-e of a stored transfer note: every reading step first, then the blocks in the engine's
// order, then signing, writing and validating. Each item's tax entries are read once and kept for
// both the CFOP choice and the item block. Every block reply and the note-link read are checked:
// the builder stops at the first failure, so no NF-e goes out without a block the engine refused or
// without the documents the note refers to.

#include <QTime>
#include <map>
#include <memory>
#include <vector>

#include "customers/uClass_Cliente.h"
#include "documents/uClass_Compra.h"
#include "documents/uClass_Transferencia.h"
#include "fiscal/MontagemNFe.h"
#include "fiscal/uClass_InfoComplNF.h"
#include "fiscal/uClass_ModelosNF.h"
#include "fiscal/uClass_NFe.h"
#include "fiscal/uClass_NFeConfig.h"
#include "fiscal/uClass_NFe_TransferenciaNota.h"
#include "fiscal/uClass_VinculoLcto.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Texto.h"
#include "framework/UtilTributacao.h"
#include "masterdata/uClass_Bairro.h"
#include "masterdata/uClass_CFOP.h"
#include "masterdata/uClass_Cidade.h"
#include "masterdata/uClass_Filial.h"
#include "masterdata/uClass_Fornecedor.h"
#include "masterdata/uClass_UF.h"
#include "platform/host/dk_cmyf.h"
#include "products/uClass_Lote.h"
#include "products/uClass_Produto.h"
#include "tax/NotaImpostoCTRL.h"
#include "tax/uClass_Impostos.h"

namespace {

TClass_NFe::TVersaoPrograma& versaoPrograma() {
    static TClass_NFe::TVersaoPrograma busca;
    return busca;
}

}  // namespace

namespace montagemnfe {

// Maps a reader's status to failure. An empty status is success. A status equal to Status::kEof
// means "no row": it is a failure with prefixo + naoEncontrado only when naoEncontrado is
// non-empty, otherwise it is accepted. Any other status fails as prefixo + status. For example,
// with an empty naoEncontrado the lot and link readers treat an empty result as success.
bool falhou(const QString& status, const QString& prefixo, const QString& naoEncontrado, QString& saida) {
    if (status.isEmpty()) return false;
    if (status == Status::kEof) {
        if (naoEncontrado.isEmpty()) return false;
        saida = prefixo + naoEncontrado;
        return true;
    }
    saida = prefixo + status;
    return true;
}

// A one-character street name gets an underscore appended, so "A" becomes "A_". Longer names are
// returned unchanged.
QString comSublinhado(const QString& logradouro) {
    return logradouro.size() == 1 ? logradouro + QLatin1Char('_') : logradouro;
}

// Keeps only the digits before converting, so "01234-567" gives 1234567. An empty or unconvertible
// CEP yields 0 rather than an error.
std::int32_t cepNumero(const QString& cep) {
    bool ok = false;
    const int n = Apenas_Numeros(cep).toInt(&ok);
    return ok ? n : 0;
}

// Prefers the code the UF table gives for the abbreviation. When that is not positive and a city
// code is known, falls back to the city code's first two digits; for example, 0 with ibgeCidade
// 4312345 gives 43. Passing 0 as ibgeCidade disables the fallback.
std::int32_t codigoUF(const TClass_UF& uf, const QString& sigla, std::int32_t ibgeCidade) {
    const int codigo = uf.Get_CodigoUF(sigla).toInt();
    return codigo > 0 || ibgeCidade <= 0 ? codigo : QString::number(ibgeCidade).left(2).toInt();
}

// True only when ParaCadaSlot reports no filled slot at all. A default-constructed item from the
// tax reader therefore counts as empty.
bool semEntradas(const TNI_NotaImposto_Item& e) {
    bool vazio = true;
    e.ParaCadaSlot([&](const auto& slot) {
        if (slot) vazio = false;
    });
    return vazio;
}

// Digits only, left-padded with zeros to 10 and then cut to the first 10. For example, "12345"
// becomes "0000012345", and a 12-digit number keeps its first 10.
QString fone10(const QString& fone) {
    return Apenas_Numeros(fone).rightJustified(10, QLatin1Char('0')).left(10);
}

// Stores the step name in n.passo before calling the reader, so an exception thrown by the reader
// is reported under this step by Montar_Guardando. Returns true when falhou accepts the status,
// and otherwise leaves the message in status.
bool passo(TMontagemNFe& n, const char* nome, const std::function<void(QString& st)>& ler,
           const QString& prefixo, const QString& naoEncontrado, QString& status) {
    n.passo = QLatin1String(nome);
    QString st;
    ler(st);
    return !falhou(st, prefixo, naoEncontrado, status);
}

// Reads the branch, then its city, then the city's country. Each query uses the record copied out
// by the previous one, so the order is fixed, and the first missing row stops the chain.
bool Ler_Emitente(TMontagemNFe& n, std::int32_t filial, QString& status) {
    if (!passo(
            n, "CONSULTA_EMITENTE", [&](QString& st) { n.filial.Consultar(QString::number(filial), st); },
            QStringLiteral("Erro ao consultar cadastro da Filial: "), QStringLiteral("Filial não localizada"),
            status))
        return false;
    n.filial.Get_Registro(n.emp);
    if (!passo(
            n, "CONSULTA_CIDADE_EMITENTE",
            [&](QString& st) { n.cidadeEmit.Consultar(QString::number(n.emp.Cod_Cidade), false, st); },
            QStringLiteral("Erro ao consultar Cidade da Filial: "), QStringLiteral("Cidade não localizada"),
            status))
        return false;
    n.cidadeEmit.Get_Registro(n.cidEmit);
    if (!passo(
            n, "CONSULTA_PAIS_EMITENTE",
            [&](QString& st) { n.cidadeEmit.Consultar_PaisIBGE(QString::number(n.cidEmit.PaisIBGE), st); },
            QStringLiteral("Erro ao consultar País da Filial: "), QStringLiteral("País não localizado"),
            status))
        return false;
    n.cidadeEmit.Get_RegistroPais(n.paisEmit);
    return true;
}

// The sequence row for the key supplies the model code that is then looked up. Both must exist
// before the series is checked.
bool Ler_Serie(TMontagemNFe& n, TClass_ModelosNF& modelos, const TReg_ChaveSEQ3& chave, QString& status) {
    TReg_SCFSEQ3 seq;
    if (!passo(
            n, "CONSULTA_SEQUENCIAMENTO_NF", [&](QString& st) { n.filial.Consultar_SCFSEQ3(chave, seq, st); },
            QStringLiteral("Erro ao consultar Sequenciamento de NF: "),
            QStringLiteral("Sequenciamento de Nota Fiscal não localizado"), status))
        return false;
    if (!passo(
            n, "CONSULTA_MODELO_NF", [&](QString& st) { modelos.Consultar_ModeloNF(seq.Modelo, st); },
            QStringLiteral("Erro ao consultar Modelo de NF: "),
            QStringLiteral("Modelo de Nota Fiscal não localizado"), status))
        return false;
    n.passo = QStringLiteral("VALIDA_SERIE_NF");
    // The series must be non-empty and unchanged by digit filtering. So "1" passes, while "" or
    // "1A" stop the note.
    if (chave.Serie.isEmpty() || Filtra_Numeros(chave.Serie) != chave.Serie) {
        status = QStringLiteral("Impossível continuar, a série da Nota Fiscal deve conter somente números");
        return false;
    }
    return true;
}

// Fills the product part of an item from the product record. The taxable EAN is set only from
// layout 4.00 on. The description is shortened to 120 characters only when the stored record flags
// an XML-size rejection.
void Preencher_Produto(const TMontagemNFe& n, const TReg_ESTCAD& p, const QString& descricao, TReg_Item& it) {
    it.EAN = p.CodBarra;
    if (n.versao >= kLayout400) it.EANTributado = p.CodBarra;
    it.DescricaoProduto = descricao;
    if (TClass_NFe::isRejeicaoTamanhoXML(n.reg)) TClass_NFe::Reduz_InfoItem(it.DescricaoProduto, 120);
    const QString ncm = Apenas_Numeros(p.NCM);
    it.NCM = ncm.left(8);
    // A 10-digit NCM is split into its first 8 digits and a 2-digit EXTIPI. For example,
    // "1234567890" gives NCM "12345678" and EXTIPI "90".
    if (ncm.size() == 10) it.EXTIPI = ncm.mid(8, 2);
    it.UnidadeComercial = it.UnidadeTributavel = p.Unimed;
    // CEST is sent only for goods whose CEST has a positive numeric value.
    if (!it.ItemServico && Apenas_Numeros(p.CEST).toLongLong() > 0) it.CEST = p.CEST;
    // Service items always carry NCM "00". The listed all-zero or placeholder codes of goods are
    // normalised to eight zeros, overriding the value set above.
    if (it.ItemServico)
        it.NCM = QStringLiteral("00");
    else if ((ncm.size() == 8 && (ncm == QStringLiteral("00000000") || ncm == QStringLiteral("00000001"))) ||
             (ncm.size() == 10 && ncm == QStringLiteral("0000000000")))
        it.NCM = QStringLiteral("00000000");
    it.PrecoMaximoConsumidor = p.PConsumo;
}

// Reads the carrier as a supplier, with inactive records allowed, and then its city. Either
// missing row fails with its own message.
bool Ler_Transportadora(TClass_Fornecedor& fornecedor, TClass_Cidade& cidade, std::int32_t codigo,
                        TReg_CPACDF& reg, TReg_CARCID& cid, QString& status) {
    QString st;
    fornecedor.Consultar(QString::number(codigo), true, st);
    if (falhou(st, QStringLiteral("Erro ao consultar Transportadora (fornecedor): "),
               QStringLiteral("Transportadora não localizado"), status))
        return false;
    fornecedor.Get_Registro(reg);
    cidade.Consultar(QString::number(reg.Cidade), false, st);
    if (falhou(st, QStringLiteral("Erro ao consultar cidade da Transportadora (fornecedor): "),
               QStringLiteral("Cidade não localizada"), status))
        return false;
    cidade.Get_Registro(cid);
    return true;
}

// Reads the transport lines through the caller's reader.
bool Ler_DadosTransporte(QString& passo, const std::function<void(QString& st)>& lerLinhas,
                         const TReg_TRANSPLCT& transp, std::int32_t& codigo, TClass_Fornecedor& fornecedor,
                         TClass_Cidade& cidade, TReg_CPACDF& reg, TReg_CARCID& cid, QString& status) {
    passo = QStringLiteral("DADOS_TRANSPORTE");
    QString st;
    lerLinhas(st);
    if (falhou(st, QStringLiteral("Erro ao consultar informações de transporte: "), QString(), status))
        return false;
    // A kEof status from the reader was accepted by falhou above but still leaves st non-empty. In
    // that case no carrier code is used, and codigo becomes 0. Only a positive code triggers the
    // carrier and city reads.
    codigo = st.isEmpty() ? transp.Transportadora : 0;
    return codigo <= 0 || Ler_Transportadora(fornecedor, cidade, codigo, reg, cid, status);
}

// The numbering is stored as a number and sent as its decimal text.
void Montar_Volumes(const TReg_TRANSPLCT1& carga, TReg_TransporteVolumes& v) {
    v.Informar = true;
    v.QuantidadeVolumes = carga.Volumes;
    v.EspecieVolumes = carga.Especie;
    v.MarcaVolumes = carga.Marca;
    v.NumeracaoVolumes = QString::number(carga.Numeracao);
    v.PesoLiquido = carga.PesoLiquido;
    v.PesoBruto = carga.PesoBruto;
}

// Used when the stored record already holds the operation data. Operation type 0 maps to 0, and
// any other value maps to 1.
void Montar_ID_Registro(const TReg_NFELCT& reg, TReg_ID& id) {
    id.TipoNF = reg.lct_tipo_operacao == 0 ? 0 : 1;
    id.FinalidadeNFe = static_cast<std::uint8_t>(Get_FinalidadeNFe_ByCodigo(reg.lct_finalidade_nfe));
    id.PresencaComprador = reg.lct_presenca_comprador;
    id.IdDestino = static_cast<std::uint8_t>(Get_IdDestino_ByCodigo(reg.lct_local_destino_operacao));
    id.IndFinal = isConsumidorFinal(reg.lct_tipo_consumidor) ? 1 : 0;
}

// Uses the registered version callback when one is set, and "2.0" otherwise. The result is the
// fixed prefix plus the version, cut to 20 characters.
QString versaoSistema() {
    const QString versao = versaoPrograma() ? versaoPrograma()() : QStringLiteral("2.0");
    return (QStringLiteral("QUORVEL ") + versao).left(20);
}

// Unlike falhou, any non-empty status from the supplier query is a failure here, kEof included.
// The CNPJ is returned as digits only.
bool Ler_FornecedorReferencia(TClass_Fornecedor& fornecedor, TClass_Cidade& cidade, std::int32_t codigo,
                              bool inativos, TReg_CARCID& cid, QString& cnpj, QString& status) {
    QString st;
    fornecedor.Consultar(QString::number(codigo), inativos, st);
    // A supplier that is not found is therefore reported as an error with the reader's own status
    // text.
    if (!st.isEmpty()) {
        status = QStringLiteral("Erro ao consultar fornecedor da nota referenciada: ") + st;
        return false;
    }
    TReg_CPACDF f;
    fornecedor.Get_Registro(f);
    cidade.Consultar(QString::number(f.Cidade), false, st);
    if (falhou(st, QStringLiteral("Erro ao consultar Cidade do Fornecedor da nota referenciada: "),
               QStringLiteral("Cidade do fornecedor da nota referenciada não localizada"), status))
        return false;
    cidade.Get_Registro(cid);
    cnpj = Apenas_Numeros(f.CNPJ);
    return true;
}

}  // namespace montagemnfe

// Replaces the process-wide callback held by versaoPrograma. Every later note built by any
// instance picks it up in versaoSistema.
void TClass_NFe::Set_VersaoPrograma(TVersaoPrograma busca) {
    versaoPrograma() = std::move(busca);
}

// ---- reading steps ---------------------------------------------------------------------------

QString TClass_NFe::Carregar_TributosItemTransferencia(TNotaTransfNFe& n) {
    // Resets the derived fields so that a failed or repeated call never keeps values from a
    // previous note.
    n.devolucao = false;
    n.cfopNota = 0;
    n.tipoCFOP = 6;
    QStringList cfops;
    n.impostos.clear();
    TNotaImpostoCTRL ctrl(static_cast<std::uint8_t>(Get_TabelaAux()));
    // Tax-only notes have no item list, so the product text in messages is left empty for them.
    const auto produtoDoItem = [&](int i) {
        return n.somenteImposto ? QString() : QString::number(n.itens.at(i).Produto);
    };
    // The whole note's entries by one query; an item without rows gets an empty item.
    std::map<std::int32_t, std::shared_ptr<TNI_NotaImposto_Item>> lidos;
    // The query is keyed by the first item's key. Any exception becomes a "(3)" error naming the
    // first item's product, and no item is processed.
    try {
        lidos = ctrl.get_NotaImpostoNota(n.chaveItem(0));
    } catch (const std::exception& ex) {
        return QStringLiteral("Erro ao resgatar informações de tributação de item (3): ") +
               QString::fromUtf8(ex.what()) + QStringLiteral("\r\nProduto: ") + produtoDoItem(0);
    }
    for (int i = 0; i < n.qtdeItens(); ++i) {
        const QString produto = produtoDoItem(i);
        const auto achado = lidos.find(n.chaveItem(i).lct_seq);
        std::shared_ptr<TNI_NotaImposto_Item> e =
            achado != lidos.end() ? achado->second : std::make_shared<TNI_NotaImposto_Item>(false);
        // For notes with items, an item with no tax slots fails with code 1, and one with slots
        // but no CFOP entry fails with code 2. Tax-only notes accept both.
        if (!n.somenteImposto && (montagemnfe::semEntradas(*e) || !e->CFOP)) {
            return QStringLiteral(
                       "Erro ao consultar Impostos de Itens da Nota Fiscal (%1): Impostos de Itens não "
                       "localizados.\r\nProduto: ")
                       .arg(montagemnfe::semEntradas(*e) ? 1 : 2) +
                   produto;
        }
        if (e->CFOP) {
            const std::int32_t codigo = e->CFOP->lct_cfop_lcto;
            // Once one CFOP is found to be a return, the flag stays true, and later items skip the
            // lookup. Each distinct code is asked of isCFOPDevolucao at most once, because the
            // answer is cached in cfopsDevolucao.
            if (!n.devolucao) {
                auto achado = n.cfopsDevolucao.find(codigo);
                if (achado == n.cfopsDevolucao.end())
                    achado = n.cfopsDevolucao.emplace(codigo, n.cfop.isCFOPDevolucao(codigo)).first;
                n.devolucao = achado->second;
            }
            const QString c = QString::number(e->CFOP->lct_cfop_lcto);
            // Collects the distinct CFOP codes as text, in the order first seen, for the
            // note-level choice below.
            if (!cfops.contains(c)) cfops << c;
        }
        // impostos ends up with one entry per item, in item order, so index i matches itens[i] for
        // the item blocks.
        n.impostos.push_back(std::move(e));
    }
    // A tax-only note without any item CFOP uses the header's nature of operation directly.
    // Otherwise Seleciona_CodigoLista chooses from the header value and the collected codes. The
    // CFOP type then follows from the note type and that choice.
    n.cfopNota = n.somenteImposto && cfops.isEmpty()
                     ? n.capa.NaturezaOperacao
                     : Seleciona_CodigoLista(n.capa.NaturezaOperacao, &cfops, true);
    n.tipoCFOP = TClass_CFOP::GetTipoCFOPByNF(n.chave.Tipo, n.cfopNota);
    return QString();
}

bool TClass_NFe::Ler_NotaTransferencia(TNotaTransfNFe& n, QString& status) {
    QString st;
    n.passo = QStringLiteral("CONSULTA_NF");
    n.transf.ConsultarNota(n.chave, st);
    if (montagemnfe::falhou(st, QStringLiteral("Erro ao consultar Nota Fiscal: "),
                            QStringLiteral("NF não localizada"), status))
        return false;
    // Each later step reads the header copied here. The first ICMS value is also kept apart in
    // icmsCapa.
    n.capa = n.transf.Get_RegistroCapa();
    n.icmsCapa = n.capa.ValorICMS[0];

    // Only types up to 11 have item lines. Types 12 and above build a tax-only note and skip the
    // item read.
    if (n.tipo <= 11) {
        n.passo = QStringLiteral("CONSULTA_ITENS");
        n.transf.Carregar_Lista_ItensNF(n.chave, false, st);
        if (montagemnfe::falhou(st, QStringLiteral("Erro ao consultar Itens da Nota Fiscal: "),
                                QStringLiteral("Itens não localizados"), status))
            return false;
        if (!montagemnfe::Copiar_Itens(
                n.transf.Get_QtdeItens(),
                [&](int i, TReg_ESTLCT2t& item, QString& s) { n.transf.Get_Lista_Itens_Nota(i, item, s); },
                n.itens, status))
            return false;
    }
    // Lots are read for every type except 12. Because naoEncontrado is empty, a note without moved
    // lots is accepted.
    if (n.tipo != 12) {
        n.passo = QStringLiteral("CONSULTA_LOTES");
        TReg_Filtro_LOTMOV filtro;
        TClass_Lote::Filtro_LOTMOV_ByNotaTransferencia(n.chave, filtro);
        n.lotes.Carrega_Lista_LOTMOV(filtro, false, st);
        if (montagemnfe::falhou(st, QStringLiteral("Erro ao consultar Lotes Movimentados na Nota Fiscal: "),
                                QString(), status))
            return false;
    }
    n.passo = QStringLiteral("CONSULTA_TRIBUTOS");
    // Must run before Ler_Partes, because the CFOP query there needs cfopNota and tipoCFOP
    // computed from the item tax entries.
    st = Carregar_TributosItemTransferencia(n);
    if (montagemnfe::falhou(st, QStringLiteral("Erro ao consultar Impostos de Itens da Nota Fiscal: "),
                            QStringLiteral("Impostos de Itens não localizados"), status))
        return false;
    return Ler_Partes(n, status) && Ler_Complementos(n, status);
}

// The issuer, the recipient and the CFOP of the note.
bool TClass_NFe::Ler_Partes(TNotaTransfNFe& n, QString& status) {
    QString st;
    // Every reader below writes into the shared st captured by reference. The lambda checks that
    // same variable after the call, so a reader that does not set st would leave the previous
    // step's value in place.
    const auto passo = [&](const char* nome, const std::function<void()>& ler, const QString& prefixo,
                           const QString& naoEncontrado) {
        n.passo = QLatin1String(nome);
        ler();
        return !montagemnfe::falhou(st, prefixo, naoEncontrado, status);
    };
    const QString cidadeNL = QStringLiteral("Cidade não localizada");
    const QString paisNL = QStringLiteral("País não localizado");
    if (!montagemnfe::Ler_Emitente(n, n.chave.FG, status)) return false;
    if (!passo(
            "CONSULTA_DESTINATARIO", [&] { n.cliente.Consultar(n.capa.Empresa, n.capa.Cliente, false, st); },
            QStringLiteral("Erro ao consultar Cliente: "), QStringLiteral("Cliente não localizado")))
        return false;
    n.cliente.Get_Registro(n.cli);
    if (!passo(
            "CONSULTA_CIDADE_DESTINATARIO",
            [&] { n.cidadeDest.Consultar(QString::number(n.cli.cdc_cidade), false, st); },
            QStringLiteral("Erro ao consultar Cidade do Cliente: "), cidadeNL))
        return false;
    n.cidadeDest.Get_Registro(n.cidDest);
    if (!passo(
            "CONSULTA_PAIS_DESTINATARIO",
            [&] { n.cidadeDest.Consultar_PaisIBGE(QString::number(n.cidDest.PaisIBGE), st); },
            QStringLiteral("Erro ao consultar País do Cliente: "), paisNL))
        return false;
    n.cidadeDest.Get_RegistroPais(n.paisDest);
    // The neighbourhood is keyed by both the neighbourhood and the client's city.
    if (!passo(
            "CONSULTA_BAIRRO_DESTINATARIO",
            [&] {
                n.bairro.Consultar(TChave_CADBAI{n.cli.cdc_bairro, n.cli.cdc_cidade}, false, st);
            },
            QStringLiteral("Erro ao consultar Bairro do Cliente: "), QStringLiteral("Bairro não localizado")))
        return false;
    n.bairro.Get_Registro(n.bai);
    if (!passo(
            "CONSULTA_CFOP", [&] { n.cfop.Consultar(n.cfopNota, n.tipoCFOP, st); },
            QStringLiteral("Erro ao consultar Informações do CFOP: "), QStringLiteral("CFOP não localizado")))
        return false;
    n.cfop.Get_Registro(n.regCFOP);

    // NF-e notes use the NF-e sequence type and other models use the single-model one, with the
    // branch and the note's series. The model and series check run last.
    return montagemnfe::Ler_Serie(
        n, n.modelos,
        TReg_ChaveSEQ3{n.chave.FG, n.tipoNFe() ? TTipoSequencia::NFE_S : TTipoSequencia::NFMODUN_S,
                       n.chave.Serie},
        status);
}

// Transport, complementary texts, note links and the readers allowed to download the XML.
bool TClass_NFe::Ler_Complementos(TNotaTransfNFe& n, QString& status) {
    QString st;
    // Starts at 0, so types above 11, which never read transport, have no carrier in
    // Enviar_Transporte.
    n.codTransportadora = 0;
    if (n.tipo <= 11 &&
        !montagemnfe::Ler_DadosTransporte(
            n.passo, [&](QString& s) { n.transf.Get_TRANSPLCT1(n.capa, n.transp, n.carga, s); }, n.transp,
            n.codTransportadora, n.fornecedor, n.cidadeTransp, n.transportadora, n.cidTransp, status))
        return false;
    n.passo = QStringLiteral("INFO_ADD_NF");
    // An empty complementary-text result is accepted; only real errors stop the note.
    n.infoCompl.Get_InfoComplByNF_Transferencia(n.chave, n.info, st);
    if (montagemnfe::falhou(st, QStringLiteral("Erro ao consultar informações adicionais da NF: "), QString(),
                            status))
        return false;
    // A non-blank requester is appended as one more complementary line after the stored ones.
    if (!n.capa.Solicitante.trimmed().isEmpty())
        n.info << QStringLiteral("Solicitante: ") + n.capa.Solicitante;

    // A return that lost its referenced documents would go out as a plain note.
    n.passo = QStringLiteral("GET_VINCULOS_LCTO_BYNF");
    // The links loaded here are what Enviar_Referencias sends and what the header counts as
    // references.
    n.vinculos.Get_VinculosLcto_ByNF(n.chave, {}, 0, st);
    if (montagemnfe::falhou(st, QStringLiteral("Erro ao consultar notas referenciadas: "), QString(), status))
        return false;

    n.passo = QStringLiteral("INFO_AUT_OBTER_XML");
    // Loads the list of CNPJ/CPF entries that Enviar_LeitoresXML later sends, one block each.
    n.config.Carregar_PARNFE1(n.chave.FG, st);
    return !montagemnfe::falhou(
        st, QStringLiteral("Erro ao resgatar os CNPJs/CPFs de autorização para download de XML: "), QString(),
        status);
}

// ---- blocks ------------------------------------------------------------------------------------

bool TClass_NFe::Enviar_Passo(TMontagemNFe& n, const QString& resposta, QString& status) {
    return Enviar_Passo(n.passo, resposta, status);
}

// An empty engine reply means the block was accepted. Any reply becomes the status, tagged with
// the step, as in "<GerarNota.REG_ID>: reply", and stops the build.
bool TClass_NFe::Enviar_Passo(const QString& passo, const QString& resposta, QString& status) {
    if (resposta.isEmpty()) return true;
    status = QStringLiteral("<GerarNota.") + passo + QStringLiteral(">: ") + resposta;
    return false;
}

void TClass_NFe::Montar_ID_Comum(const TMontagemNFe& n, std::int32_t nota, const QString& serie,
                                 const QString& natureza, const QDate& data, const QString& hora, TReg_ID& id) {
    // Clears the record first, so every field not set below keeps the engine's default.
    Limpa_Registro_ID(id);
    id.UF = montagemnfe::codigoUF(n.uf, n.cidEmit.UF, n.cidEmit.IBGE);
    id.NF = nota;
    id.NaturezaOperacao = natureza;
    id.Modelo = 55;
    id.Serie = serie.toInt();
    // A header time such as "14:05:09 " is trimmed and parsed. Text that does not match HH:mm:ss,
    // such as "1405", falls back to midnight on the issue date.
    const QTime h = QTime::fromString(hora.trimmed(), QStringLiteral("HH:mm:ss"));
    id.DataEmissao = QDateTime(data, h.isValid() ? h : QTime(0, 0));
    // Exit date and time are the same moment as the issue time.
    id.DataSaidaEntrada = id.HoraSaidaEntrada = id.DataEmissao;
    id.CodigoMunicipioIBGE = n.cidEmit.IBGE;
    id.TipoAmbiente = RegPARNFE().Ambiente;
    id.VersaoSistema = montagemnfe::versaoSistema();
    id.TipoEmissao = 0;
    id.Versao = n.reg.lct_versao_nfe;
    id.ChaveSeguranca = n.reg.lct_chave_seguranca;
}

// Builds the ID block from the note number, series, the CFOP description as the nature, and the
// header date and time.
void TClass_NFe::Montar_ID(TNotaTransfNFe& n, TReg_ID& id) {
    Montar_ID_Comum(n, n.chave.Nota, n.chave.Serie, n.regCFOP.Descricao, n.capa.DataEmissao.date(), n.capa.Hora,
                    id);
    const TReg_PARNFE cfg = RegPARNFE();
    id.IndicadorPagamento = n.tipoNFe() ? 2 : 1;
    // A negative operation type in the stored record means the fields are derived from the
    // transfer itself. Otherwise they are copied from the record by Montar_ID_Registro.
    if (n.reg.lct_tipo_operacao < 0) {
        id.TipoNF = n.tipo == 13 ? 0 : 1;
        // Types 11 and above get purpose 2. Before version 2 of the configuration the purpose is
        // 0. From version 2, types 6 and 9 whose items carry a return CFOP get 3, and the rest get
        // 0.
        if (n.tipo >= 11)
            id.FinalidadeNFe = 2;
        else if (cfg.Versao < 2)
            id.FinalidadeNFe = 0;
        else
            id.FinalidadeNFe = (n.tipo == 6 || n.tipo == 9) && n.devolucao ? 3 : 0;
        // Destination 0 when issuer and recipient are in the same UF, and 1 otherwise.
        id.IdDestino = n.cidEmit.UF == n.cidDest.UF ? 0 : 1;
        if (cfg.Versao >= 2) {
            // Only from configuration version 2. "ISENTO" marks a final consumer. Otherwise a
            // registration that validates gives 0, and one that fails validation gives 1.
            if (n.cli.cdc_ie.toUpper() == QStringLiteral("ISENTO")) {
                id.IndFinal = 1;
            } else {
                QString st;
                n.fornecedorRef.Validar_InscricaoEstadual(n.cli.cdc_cidade, n.cli.cdc_ie, st);
                id.IndFinal = st.isEmpty() ? 0 : 1;
            }
        }
        id.PresencaComprador = 0;
    } else {
        montagemnfe::Montar_ID_Registro(n.reg, id);
    }
}

bool TClass_NFe::Enviar_Referencias(TNotaTransfNFe& n, QString& status) {
    // Before layout 3.10 no references are sent. Enviar_Cabecalho passes a reference count of 0 in
    // that case as well.
    if (n.versao < montagemnfe::kLayout310) return true;
    n.passo = QStringLiteral("REG_DOCTO_FISCAL_REF");
    for (int i = 0; i < n.vinculos.Count_VinculoLcto(); ++i) {
        TReg_VinculoLcto v;
        QString st;
        n.vinculos.GetLst_VinculoLcto(i, v, st);
        if (!Enviar_Passo(n, st, status)) return false;
        TReg_DoctoFiscalRef ref;
        Limpa_Registro_DoctoFiscalRef(ref);
        // A link with an access key is sent as a key reference only. Otherwise a paper-note
        // reference is built with model 1, the link's series, number and issue date.
        if (!v.VincChaveNFe.trimmed().isEmpty()) {
            ref.ChaveNFe = v.VincChaveNFe;
        } else {
            QString uf, cnpj;
            // A supplier code of 0 means the linked note is the branch's own. Its UF and CNPJ then
            // come from the host parameters of the logged branch instead of a supplier record.
            if (v.VincFornecedor != 0) {
                TReg_CARCID c;
                if (!montagemnfe::Ler_FornecedorReferencia(n.fornecedorRef, n.cidadeRef, v.VincFornecedor, true,
                                                           c, cnpj, status))
                    return false;
                uf = c.UF;
            } else {
                uf = ParametrosHost::Texto(ParametroHost::UFFilialLogada);
                cnpj = Apenas_Numeros(ParametrosHost::Texto(ParametroHost::CNPJFilial));
            }
            // Passes 0 as the city code, so an unknown UF abbreviation gives no fallback code.
            ref.UF = montagemnfe::codigoUF(n.uf, uf, 0);
            ref.DataEmissao = v.VincDataEmissao.date();
            ref.CNPJCPF = cnpj;
            ref.Modelo = 1;
            ref.Serie = v.VincSerie.toInt();
            ref.NF = v.VincNota;
        }
        SetNFe_DoctoFiscalRef(ref, st);
        if (!Enviar_Passo(n, st, status)) return false;
    }
    return true;
}

void TClass_NFe::Montar_Emitente(TMontagemNFe& n, TReg_Emitente& em) {
    Limpa_Registro_Emitente(em);
    em.CNPJCPF = Apenas_Numeros(n.emp.CNPJ);
    em.IE = n.emp.Inscricao;
    em.Razao = n.emp.Razao;
    em.Fantasia = n.emp.Fantasia;
    em.EnderecoFone = Apenas_Numeros(n.emp.Telefone);
    em.EnderecoCEP = montagemnfe::cepNumero(n.emp.CEP);
    em.EnderecoLogradouro = montagemnfe::comSublinhado(n.emp.Endereco);
    em.EnderecoNumero = n.emp.Endereco_Num;
    em.EnderecoComplemento = n.emp.Complemento;
    em.EnderecoBairro = n.emp.Bairro;
    em.CodigoMunicipioIBGE = n.cidEmit.IBGE;
    em.Cidade = n.cidEmit.Nome;
    em.UF = n.cidEmit.UF;
    em.CodigoPais = n.cidEmit.PaisIBGE;
    em.Pais = n.paisEmit.Nome;
    // Tax regime code: enquadramento 0 maps to 0, 4 maps to 1, and every other value maps to 2.
    em.CRT = n.emp.Enquadramento == 0 ? 0 : n.emp.Enquadramento == 4 ? 1 : 2;
    // Kept on the build state: later blocks read ufEmitente, for example Enviar_InfoAdicional for
    // the RJ case, along with crt.
    n.ufEmitente = em.UF;
    n.crt = em.CRT;
}

void TClass_NFe::Montar_Destinatario(TNotaTransfNFe& n, TReg_Destinatario& de) {
    Limpa_Registro_Destinatario(de);
    de.CNPJCPF = Apenas_Numeros(n.cli.cdc_cpf);
    de.SUFRAMA = n.cli.cdc_suframa;
    de.Nome = n.cli.cdc_razao;
    // Digits only, padded to 10 with zeros and cut to 10, the same rule as fone10.
    de.EnderecoFone = Apenas_Numeros(n.cli.cdc_telefone).rightJustified(10, QLatin1Char('0')).left(10);
    de.EnderecoCEP = montagemnfe::cepNumero(n.cli.cdc_cep);
    de.EnderecoLogradouro = montagemnfe::comSublinhado(n.cli.cdc_endereco);
    de.EnderecoNumero = n.cli.cdc_endereco_num;
    de.EnderecoComplemento = n.cli.cdc_complemento;
    de.EnderecoBairro = n.bai.Nome;
    de.CodigoMunicipioIBGE = n.cidDest.IBGE;
    de.Cidade = n.cidDest.Nome;
    de.UF = n.cidDest.UF;
    de.CodigoPais = n.cidDest.PaisIBGE;
    de.Pais = n.paisDest.Nome;
    const auto ieValida = [&] {
        QString st;
        n.fornecedorRef.Validar_InscricaoEstadual(n.cli.cdc_cidade, n.cli.cdc_ie, st);
        return st.isEmpty();
    };
    // From layout 3.10: contributor type 3 gives indicator 1. "ISENTO" or a registration that
    // fails validation gives 2. Only a valid registration gives 0, and only then is the
    // registration number sent.
    if (n.versao >= montagemnfe::kLayout310) {
        if (n.cli.cdc_tipo_contribuinte == 3) {
            de.IndIEDest = 1;
        } else if (n.cli.cdc_ie.toUpper() == QStringLiteral("ISENTO") || !ieValida()) {
            de.IndIEDest = 2;
        } else {
            de.IndIEDest = 0;
            de.IE = n.cli.cdc_ie;
        }
    } else if (ieValida()) {
        de.IE = n.cli.cdc_ie;
    }
    // A recipient in UF "EX" is sent with no CNPJ/CPF, the city name "EXTERIOR" and municipality
    // code 9999999, overriding the values above.
    if (de.UF.toUpper() == QStringLiteral("EX")) {
        de.CNPJCPF.clear();
        de.Cidade = QStringLiteral("EXTERIOR");
        de.CodigoMunicipioIBGE = 9999999;
    }
}

bool TClass_NFe::Enviar_Cabecalho(TNotaTransfNFe& n, QString& status) {
    // Passes the return flag and the reference count to the header. The callbacks build the ID
    // into n.id, send the note links and build the recipient.
    return Enviar_Cabecalho(
        n,
        {n.devolucao, n.versao >= montagemnfe::kLayout310 ? n.vinculos.Count_VinculoLcto() : 0,
         [&] { Montar_ID(n, n.id); }, [&] { return Enviar_Referencias(n, status); },
         [&](TReg_Destinatario& de) { Montar_Destinatario(n, de); }},
        status);
}

// The block order is fixed: ID, then the note references, then issuer, recipient and the readers
// allowed to fetch the XML. Conferir_Finalidade checks the purpose built into n.id against the
// return flag and reference count before the ID is sent, so a mismatch stops the build without any
// block going out.
bool TClass_NFe::Enviar_Cabecalho(TMontagemNFe& n, const TCabecalhoNFe& cabecalho, QString& status) {
    QString st;
    n.passo = QStringLiteral("REG_ID");
    cabecalho.montarID();
    if (!montagemnfe::Conferir_Finalidade(n.id, cabecalho.devolucao, cabecalho.referencias, status))
        return false;
    SetNFe_IdNF(n.id, st);
    if (!Enviar_Passo(n, st, status) || !cabecalho.enviarReferencias()) return false;
    n.passo = QStringLiteral("REG_EMITENTE");
    TReg_Emitente em;
    Montar_Emitente(n, em);
    SetNFe_Emitente(em, st);
    if (!Enviar_Passo(n, st, status)) return false;
    n.passo = QStringLiteral("REG_DESTINATARIO");
    TReg_Destinatario de;
    cabecalho.montarDestinatario(de);
    SetNFe_Destinatario(de, st);
    if (!Enviar_Passo(n, st, status)) return false;
    return Enviar_LeitoresXML(n, status);
}

bool TClass_NFe::Enviar_LeitoresXML(TMontagemNFe& n, QString& status) {
    return Enviar_LeitoresXML(n.config, n.passo, status);
}

// Sends one authorisation block per entry loaded by Carregar_PARNFE1. An empty list sends none.
bool TClass_NFe::Enviar_LeitoresXML(TClass_NFeConfig& config, QString& passo, QString& status) {
    QString st;
    passo = QStringLiteral("REG_AUTOBTERXML");
    for (int i = 0; i < config.Get_QtdeLista_PARNFE1(); ++i) {
        TReg_PARNFE1 leitor;
        config.Get_ItemLista_PARNFE1(i, leitor, st);
        // A failure reading an entry is reported with its own prefix rather than as an engine
        // reply.
        if (!st.isEmpty()) {
            status = QStringLiteral("Erro ao resgatar CNPJ/CPF: ") + st;
            return false;
        }
        TReg_AutObterXML a;
        Limpa_Registro_AutObterXML(a);
        a.Informar = true;
        a.CNPJCPF = leitor.CPFCNPJ;
        SetNFe_AutObterXML(a, st);
        if (!Enviar_Passo(passo, st, status)) return false;
    }
    return true;
}

// Transport, volumes, billing (never sent for a transfer) and the payment.
bool TClass_NFe::Enviar_Transporte(TNotaTransfNFe& n, QString& status) {
    QString st;
    TReg_Transporte tr;
    Limpa_Registro_Transporte(tr);
    // The transport data is filled when the carrier code is not negative, or when the header has
    // freight and the note is not tax-only. The transport block itself is always sent, even when
    // empty.
    const bool preencher =
        n.codTransportadora >= 0 || (n.capa.ValorFrete > montagemnfe::kZero && !n.somenteImposto);
    if (preencher) {
        const TReg_CPACDF& f = n.transportadora;
        tr.ModalidadeFrete = static_cast<std::uint8_t>(
            Get_ModalidadeFrete_ByCodigo(TClass_Compra::Get_ModalidadeFrete(n.transp.TipoFrete)));
        // Carrier identity is sent only for a positive code read in Ler_Complementos. The plate is
        // sent whenever the block is filled.
        if (n.codTransportadora > 0) {
            tr.CNPJCPF = Apenas_Numeros(f.CNPJ);
            tr.Nome = f.Razao;
            tr.IE = Apenas_Numeros(f.Inscricao);
            const bool ambos = !f.Endereco.trimmed().isEmpty() && !f.EnderecoNum.trimmed().isEmpty();
            // The comma appears only when both street and number are present. So "Rua X" and "12"
            // give "Rua X, 12", while an empty number gives "Rua X".
            tr.Endereco = (f.Endereco + (ambos ? QStringLiteral(", ") : QString()) + f.EnderecoNum).trimmed();
            tr.Municipio = n.cidTransp.Nome;
            tr.UF = n.cidTransp.UF;
        }
        tr.Placa = n.transp.Placa;
        tr.PlacaUF = n.transp.UFPlaca;
    }
    SetNFe_Transporte(tr, st);
    if (!Enviar_Passo(n, st, status)) return false;
    TReg_TransporteVolumes v;
    Limpa_Registro_TransporteVolumes(v);
    // Volumes are filled only for notes with items and a non-negative carrier code. Otherwise the
    // cleared record is sent.
    if (n.codTransportadora >= 0 && !n.somenteImposto) montagemnfe::Montar_Volumes(n.carga, v);
    SetNFe_TransporteVolumes(v, st);
    if (!Enviar_Passo(n, st, status)) return false;
    if (!Enviar_CobrancaVazia(n, status)) return false;
    n.passo = QStringLiteral("GERAR_NOTA(PGTO)");
    TReg_FormaPgto pg;
    Limpa_Registro_FormaPgto(pg);
    pg.FormaPagamento = 12;  // no payment
    SetNFe_FormaPgto(pg, st);
    return Enviar_Passo(n, st, status);
}

// The block is marked for sending when there are complementary lines, and always for an issuer in
// RJ.
bool TClass_NFe::Enviar_InfoAdicional(TMontagemNFe& n, QString& status) {
    TReg_InfoAdicional info;
    Limpa_Registro_InfoAdicional(info);
    const bool rj = n.ufEmitente == QStringLiteral("RJ");
    info.Informar = !n.info.isEmpty() || rj;
    for (const QString& linha : n.info) info.InfoComplementarFisco += linha + QStringLiteral("\r\n");
    // A text longer than 5000 characters is cut to 4997 characters plus "...", which keeps it at
    // exactly 5000.
    if (info.InfoComplementarFisco.size() > 5000)
        info.InfoComplementarFisco = info.InfoComplementarFisco.left(4997) + QStringLiteral("...");
    // For RJ, the FECP total and the semFECP flag are read here as they stand after Enviar_Itens
    // has run.
    if (rj && n.total.ValorTotalFCP > montagemnfe::kZero) {
        info.InfoAdicionalFisco =
            QStringLiteral("Valor FECP a Recolher R$") + n.total.ValorTotalFCP.toString(2) + QLatin1Char('.');
        if (n.semFECP)
            info.InfoAdicionalFisco += QStringLiteral(
                " Para alguns dos Produtos e/ou Serviços constantes neste Documento não há Cobrança do "
                "Adicional de Alíquotas (FECP)");
    }
    QString st;
    SetNFe_InfoAdicional(info, st);
    return Enviar_Passo(n, st, status);
}

void TClass_NFe::GerarNota(const TReg_ChaveTransf& chave, TReg_NFELCT reg, TReg_RetornoXML& retorno,
                           bool validar, bool /*naoUsado*/, QString& status) {
    Executar_Montagem(
        [&](QString& passo) {
            // The build state lives only inside this lambda. Its current step is copied out by
            // Montar_Guardando when an exception escapes.
            TNotaTransfNFe n(Get_TabelaAux());
            n.chave = chave;
            n.reg = reg;
            n.tipo = static_cast<int>(chave.Tipo);
            // Types 12 and above carry only taxes, and types 13 and 14 set both the
            // ICMS-adjustment flag and the ST flag. The layout version comes from the configured
            // version and the stored record.
            n.somenteImposto = n.tipo >= 12;
            n.ajusteICMS = n.comST = n.tipo == 13 || n.tipo == 14;
            n.versao = Get_VersaoNFe(RegPARNFE().Versao, reg);
            // Each stage runs only if the previous one returned true. The first failure leaves its
            // message in status and returns false, so Concluir_XML is never reached.
            return Montar_Guardando(n.passo, passo, [&] {
                return Ler_NotaTransferencia(n, status) && Enviar_Cabecalho(n, status) &&
                       Enviar_Itens(n, status) && Enviar_Transporte(n, status) &&
                       Enviar_InfoAdicional(n, status);
            });
        },
        retorno, validar, status);
}

// Copies the step name into the caller's variable before rethrowing. The outer handler can then
// label the error with the step that threw, even though the state holding it is about to be
// destroyed.
bool TClass_NFe::Montar_Guardando(const QString& passoAtual, QString& passo,
                                  const std::function<bool()>& montar) {
    try {
        return montar();
    } catch (...) {
        passo = passoAtual;
        throw;
    }
}

void TClass_NFe::Executar_Montagem(const std::function<bool(QString& passo)>& montar,
                                   TReg_RetornoXML& retorno, bool validar, QString& status) {
    // The default error stays in place only if the build fails without setting a message of its
    // own.
    status = Status::kErroDefault;
    Limpa_Registro_RetornoXML(retorno);
    QString passo = QStringLiteral("CREATE_CLASSES");
    try {
        // A false result keeps the status set by the failing step.
        if (!montar(passo)) return;
        // An exception thrown while concluding the XML is labelled with this step name.
        passo = QStringLiteral("GERAR_NOTA(PGTO)");
        // Concluir_XML fills retorno and returns the final status.
        status = Concluir_XML(retorno, validar);
    } catch (const Exception& e) {
        status = QStringLiteral("<GerarNota.") + passo + QStringLiteral(">: ") + e.Message();
    } catch (const std::exception& e) {
        status = QStringLiteral("<GerarNota.") + passo + QStringLiteral(">: ") + QString::fromUtf8(e.what());
    }
}
