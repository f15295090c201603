/*
 * Turns rows of a sale query, read field by field through their aliases, into the records of a
 * model-65 consumer electronic note: the identification header, issuer, recipient, transport,
 * payment blocks, and items with ICMS, PIS/COFINS and ISS, plus the running totals. Each
 * Preencher_ function first clears its record, then reads the row through small helpers that
 * either fall back to zero or throw an Exception on malformed text. Header functions take a
 * TContextoCabecalho and item functions a TContextoItem, which carry the environment, layout and
 * table flags. Preencher_ItemNFCe turns item failures into a message naming the item's sequence
 * and product. Acumular_TotalNFCe adds a finished item to the note's totals.
 */
#include "consumer_fiscal/BlocosNFCe.h"

#include "fiscal/UtilNFe.h"
#include "framework/DateUtil.h"
#include "framework/LeituraCampos.h"
#include "framework/UtilDLL.h"
#include "framework/UtilTributacao.h"
#include "platform/host/Exception.h"

namespace {

namespace LC = LeituraCampos;

// The homologation texts replace the recipient's name, and the first item's description, whenever
// the context marks the note as homologation.
const QString kNomeHomologacao = QStringLiteral("NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");
const QString kDescricaoHomologacao =
    QStringLiteral("NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");
// Put in as the recipient's document when the row's document has no digits at all.
const QString kSemCPF = QStringLiteral("00000000000");

// Every other helper reads the row through this alias lookup.
QString v(const TLinhaNFCe& l, const char* alias) {
    return l.value(QLatin1String(alias));
}

// Used for codes that may be blank: text that is not an integer counts as 0.
std::int32_t inteiroOuZero(const TLinhaNFCe& l, const char* alias) {
    return LC::InteiroOuPadrao(v(l, alias), 0);
}

// The soft counterpart of moedaEstrita, used for optional amounts such as freight, insurance,
// rates and FCP.
Currency moedaOuZero(const TLinhaNFCe& l, const char* alias) {
    return LC::MoedaBranda(v(l, alias));
}

// A value the note cannot do without: a text that is not a number stops the item.
Currency moedaEstrita(const TLinhaNFCe& l, const char* alias) {
    return LC::MoedaEstrita(v(l, alias));
}

// A tax value of a table that may have no row for the item: empty is 0, anything else strict.
Currency moedaImposto(const TLinhaNFCe& l, const char* alias) {
    const QString t = v(l, alias);
    // Blank text, even spaces only, gives Currency(). Any other text goes through the strict
    // parse, so a malformed tax value stops the item instead of counting as zero.
    return t.trimmed().isEmpty() ? Currency() : LC::MoedaEstrita(t);
}

// Shared by the issuer, the recipient and the delivery address, so an empty number always goes out
// as "S/N".
QString numeroOuSN(const QString& numero) {
    return numero.isEmpty() ? QStringLiteral("S/N") : numero;
}

// A one-character street name gets a period: "R" becomes "R.", while longer names pass unchanged.
QString comPonto(const QString& logradouro) {
    return logradouro.size() == 1 ? logradouro + QLatin1Char('.') : logradouro;
}

// Joins the row's separate date and time texts into one moment.
QDateTime dataHora(const QString& data, const QString& hora) {
    return QDateTime(DateUtil::dataDeTexto(data), DateUtil::horaDeTexto(hora));
}

// The first CST code an item of the new tax tables may carry that the tax-code unit does not know.
constexpr TIndiceCST kCSTDesconhecido = 255;

}  // namespace

// ---- header ---------------------------------------------------------------------------------

std::uint8_t Get_IndicadorPagamentoNFCe(const TLinhaNFCe& l) {
    // Only the value 1 gives 1; 0, 2 and blank all give 0.
    return inteiroOuZero(l, "id_condicao_pagamento") == 1 ? 1 : 0;
}

// Any key series other than "--" is parsed strictly. With "--", the reserved series is used: "1"
// gives 1, while "1000" or "x" throws.
std::int32_t Get_SerieNFCe(const QString& serieVenda, const QString& serieNumeracao) {
    const QString serie = serieVenda.trimmed();
    if (serie != QLatin1String("--")) return LC::InteiroEstrito(serie);
    // Without the series switch the sale keeps "--" in its key: the note goes out in the series its
    // number was reserved in, never in another one where that number may already be taken.
    const QString reservada = serieNumeracao.trimmed();
    bool numero = false;
    const int valor = reservada.toInt(&numero);
    if (!numero || valor < 0 || valor > 999)
        throw Exception(QStringLiteral("A venda foi gravada sem série e a série em que o número da NFC-e "
                                       "foi reservado (\"%1\") não é uma série válida de 0 a 999.")
                            .arg(reservada));
    return valor;
}

void Preencher_IDNFCe(const TLinhaNFCe& l, const TContextoCabecalho& c, TReg_IDNFCe& r) {
    // Clearing first means every field this function does not set keeps its cleared default.
    Limpa_Registro_IDNFCe(r);
    r.UF = LC::InteiroEstrito(v(l, "id_codigo_uf"));
    r.NF = LC::InteiroEstrito(v(l, "id_nota"));
    r.NaturezaOperacao = v(l, "id_natureza_operacao");
    r.IndicadorPagamento = Get_IndicadorPagamentoNFCe(l);
    r.Modelo = 65;
    r.Serie = Get_SerieNFCe(v(l, "id_serie"), c.serieNumeracao);
    const QDateTime venda = dataHora(v(l, "id_data_emissao"), v(l, "id_hora_emissao"));
    // A homologation note forced offline is dated an hour back, as SEFAZ wants a contingency
    // note issued before it reaches it.
    r.DataEmissao = c.forcarContingencia && c.homologacao ? venda.addSecs(-3600) : venda;
    // The exit date and time keep the sale moment, even when the emission is moved an hour back.
    r.DataSaidaEntrada = venda;
    r.HoraSaidaEntrada = venda;
    r.TipoNF = 1;
    r.CodigoMunicipioIBGE = LC::InteiroEstrito(v(l, "id_ibge_cidade"));
    r.TipoEmissao = 0;
    r.TipoAmbiente = c.ambiente;
    r.FinalidadeNFe = 0;
    r.VersaoSistema = QStringLiteral("QUORVEL ") + v(l, "id_versao_paf");
    r.PresencaComprador = c.presenca;
    const QDate dataCont = DateUtil::dataDeTexto(v(l, "id_data_cont"));
    // A stored contingency counts only when its date is valid and diasDeData of it is above zero.
    const bool temEntrada = dataCont.isValid() && DateUtil::diasDeData(dataCont) > 0;
    // A stored contingency is used unless the context ignores it without forcing. With no stored
    // entry, forcing builds one from the emission time with a fixed justification. Otherwise the
    // emission type stays 0.
    if (temEntrada && (!c.ignorarContingencia || c.forcarContingencia)) {
        r.DataHora_Contingencia = dataHora(v(l, "id_data_cont"), v(l, "id_hora_cont"));
        r.Justif_Contingencia = v(l, "id_just_cont");
        r.TipoEmissao = 8;
    } else if (c.forcarContingencia) {
        // This takes DataEmissao, which for a forced homologation note is already an hour back.
        r.DataHora_Contingencia = r.DataEmissao;
        r.Justif_Contingencia = QStringLiteral("Problemas de comunicação com o serviço");
        r.TipoEmissao = 8;
    }
    r.Dispositivo_Saida = c.dispositivo;
    r.Versao = Currency();
    r.ChaveSeguranca = v(l, "lct_nfce_chave_seguranca");
}

void Preencher_EmitenteNFCe(const TLinhaNFCe& l, TReg_Emitente& r) {
    Limpa_Registro_Emitente(r);
    // The document and phone keep only their digits. The CEP's digits are parsed, and an empty CEP
    // gives 0.
    r.CNPJCPF = Filtra_Numeros(v(l, "emitente_cnpj"));
    r.IE = v(l, "emitente_inscricao");
    r.Razao = v(l, "emitente_razao");
    r.Fantasia = v(l, "emitente_fantasia");
    r.EnderecoFone = Filtra_Numeros(v(l, "emitente_telefone"));
    r.EnderecoCEP = LC::InteiroOuPadrao(Filtra_Numeros(v(l, "emitente_cep")), 0);
    r.EnderecoLogradouro = v(l, "emitente_endereco");
    r.EnderecoNumero = numeroOuSN(v(l, "emitente_endereco_numero"));
    r.EnderecoComplemento = v(l, "emitente_complemento");
    r.EnderecoBairro = v(l, "emitente_bairro");
    r.CodigoMunicipioIBGE = inteiroOuZero(l, "emitente_ibge_cidade");
    r.Cidade = v(l, "emitente_cidade");
    r.UF = v(l, "emitente_uf");
    r.CodigoPais = inteiroOuZero(l, "emitente_ibge_pais");
    r.Pais = v(l, "emitente_pais");
    r.IEST.clear();
    // The municipal registration and CNAE are filled only when the CNAE is not blank.
    if (!v(l, "emitente_cnae").trimmed().isEmpty()) {
        r.IM = v(l, "emitente_inscricao_municipal");
        r.CNAE = v(l, "emitente_cnae");
    }
    const QString enquadramento = v(l, "emitente_enquadramento");
    // "0" gives 0 and "4" gives 1; any other text, blank included, gives 2.
    r.CRT = enquadramento == QLatin1String("0") ? 0 : enquadramento == QLatin1String("4") ? 1 : 2;
}

// The caller's ieValida decides whether the recipient's state registration is kept or left empty.
void Preencher_DestinatarioNFCe(const TLinhaNFCe& l, const TContextoCabecalho& c,
                                const std::function<bool(const QString&, const QString&)>& ieValida,
                                TReg_Destinatario& r) {
    Limpa_Registro_Destinatario(r);
    r.CNPJCPF = Filtra_Numeros(v(l, "destinatario_cnpj"));
    if (r.CNPJCPF.isEmpty()) r.CNPJCPF = kSemCPF;
    r.Nome = c.homologacao ? kNomeHomologacao : v(l, "destinatario_nome");
    // Any value other than "0", blank included, counts as a delivery.
    const bool entrega = v(l, "id_tele_entrega") != QLatin1String("0");
    // An anonymous buyer is one whose registration equals the context's consumer registration and
    // who is not a delivery. Such a buyer gets only the document, the name and the country.
    const bool anonimo = v(l, "destinatario_matricula") == c.matriculaConsumidor && !entrega;
    if (!anonimo) {
        const QString ie = v(l, "destinatario_inscricao");
        r.IE = ieValida(ie, v(l, "destinatario_uf")) ? ie : QString();
        r.SUFRAMA = v(l, "destinatario_suframa");
        // Every digit: a mobile number has eleven.
        r.EnderecoFone = Filtra_Numeros(v(l, "destinatario_telefone"));
        r.EnderecoCEP = LC::InteiroOuPadrao(Filtra_Numeros(v(l, "destinatario_cep")), 0);
        r.EnderecoLogradouro = comPonto(v(l, "destinatario_endereco"));
        r.EnderecoNumero = numeroOuSN(v(l, "destinatario_endereco_numero"));
        r.EnderecoComplemento = v(l, "destinatario_complemento");
        r.EnderecoBairro = v(l, "destinatario_bairro");
        r.CodigoMunicipioIBGE = inteiroOuZero(l, "destinatario_ibge_cidade");
        r.Cidade = v(l, "destinatario_cidade");
        r.UF = v(l, "destinatario_uf");
        // The test is case-insensitive, so "ex" also matches. The block runs before the delivery
        // block, so a delivery address can still overwrite the city and IBGE code.
        if (r.UF.toUpper() == QLatin1String("EX")) {
            r.CNPJCPF.clear();
            r.Cidade = QStringLiteral("EXTERIOR");
            r.CodigoMunicipioIBGE = 9999999;
        }
        // The delivery address replaces the phone and address. "Rua A, 120" gives street "Rua A"
        // and number " 120", with its space kept. With no comma, the number stays the one from the
        // recipient's own address.
        if (entrega) {
            r.EnderecoFone = v(l, "destinatario_entrega_telefone");
            const QString endereco = v(l, "destinatario_entrega_endereco");
            const QStringList partes = endereco.split(QLatin1Char(','));
            r.EnderecoLogradouro = comPonto(partes.first());
            if (partes.size() > 1) r.EnderecoNumero = partes.at(1);
            r.EnderecoNumero = numeroOuSN(r.EnderecoNumero);
            r.EnderecoComplemento = v(l, "destinatario_entrega_complemento");
            r.EnderecoBairro = v(l, "destinatario_entrega_bairro");
            r.CodigoMunicipioIBGE = inteiroOuZero(l, "destinatario_entrega_ibge_cidade");
            r.Cidade = v(l, "destinatario_entrega_cidade");
            r.UF = v(l, "destinatario_entrega_uf");
        }
    }
    r.CodigoPais = inteiroOuZero(l, "destinatario_ibge_pais");
    r.Pais = v(l, "destinatario_pais");
}

void Preencher_TransporteNFCe(const TLinhaNFCe& l, TReg_Transporte& r) {
    Limpa_Registro_Transporte(r);
    r.Informar = true;
    // A missing or unreadable freight type gives -1: modality 4, and no carrier fields are filled.
    const int tipo = LC::InteiroOuPadrao(v(l, "transporte_tipofrete"), -1);
    if (tipo < 0) {
        r.ModalidadeFrete = 4;
        return;
    }
    // Maps type 0 to 2, 1 to 0, 2 to 1, 3 to 3 and 4 to 4; types above 4 give 4.
    static const std::uint8_t modalidades[] = {2, 0, 1, 3, 4};
    r.ModalidadeFrete = tipo <= 4 ? modalidades[tipo] : 4;
    r.CNPJCPF = Filtra_Numeros(v(l, "transporte_forn_cnpj"));
    r.Nome = v(l, "transporte_forn_nome");
    r.IE = Filtra_Numeros(v(l, "transporte_forn_inscricao"));
    r.Endereco =
        v(l, "transporte_forn_endereco") + QStringLiteral(", ") + v(l, "transporte_forn_endereco_numero");
    r.Municipio = v(l, "transporte_forn_cidade");
    r.UF = v(l, "transporte_forn_uf");
    r.CodigoMunicipioIBGE = inteiroOuZero(l, "transporte_forn_ibge_cidade");
    r.Placa = v(l, "transporte_placa");
    r.PlacaUF = v(l, "transporte_uf_placa");
}

// ---- payments -------------------------------------------------------------------------------

namespace {

void Preencher_CartaoNFCe(const TLinhaNFCe& l, TReg_FormaPgto& r) {
    const QString transacao = v(l, "formapgto_cnpj_operadora_transacao");
    // The transaction's CNPJ is preferred, and the flag's CNPJ is the fallback when it is blank.
    r.Cartao_CNPJ = transacao.trimmed().isEmpty() ? v(l, "formapgto_cnpj_operadora_bandeira") : transacao;
    r.Tipo_Integracao = inteiroOuZero(l, "formapgto_tefvenda") > 0 ? 1 : 2;
    r.Cartao_Autorizacao = v(l, "formapgto_autorizacao");
    // With no CNPJ or no authorization, the flag is 4 and both texts are cleared, so a card never
    // goes out half identified.
    if (r.Cartao_CNPJ.trimmed().isEmpty() || r.Cartao_Autorizacao.trimmed().isEmpty()) {
        r.Cartao_Bandeira = 4;
        r.Cartao_CNPJ.clear();
        r.Cartao_Autorizacao.clear();
        return;
    }
    const int operadora = inteiroOuZero(l, "formapgto_operadorabandeira");
    // Operators 0 to 2 are kept; any other value gives 4.
    r.Cartao_Bandeira = operadora >= 0 && operadora < 3 ? static_cast<std::uint8_t>(operadora) : 4;
}

}  // namespace

std::vector<TReg_FormaPgto> Montar_PagamentosNFCe(const QList<TLinhaNFCe>& linhas, Currency totalNota,
                                                  std::uint8_t indicadorPagamento, bool cartaoComoOutros,
                                                  bool indicadorPagamento2) {
    std::vector<TReg_FormaPgto> blocos;
    Currency resta = totalNota;
    // With no payment lines, one block of form 0 carries the whole note total.
    if (linhas.isEmpty()) {
        TReg_FormaPgto r;
        Limpa_Registro_FormaPgto(r);
        r.FormaPagamento = 0;
        r.ValorPagamento = resta;
        blocos.push_back(r);
        return blocos;
    }
    for (const TLinhaNFCe& l : linhas) {
        TReg_FormaPgto r;
        Limpa_Registro_FormaPgto(r);
        // indicadorPagamento2 overrides the caller's indicator with 2 on every block.
        r.IndicadorPagamento = indicadorPagamento2 ? 2 : indicadorPagamento;
        switch (inteiroOuZero(l, "formapgto_formapgto")) {
            case 1:
                r.FormaPagamento = 4;
                break;
            case 2:
                r.FormaPagamento = 1;
                break;
            case 3: {
                const int operacao = inteiroOuZero(l, "formapgto_operacaobandeira");
                // With cartaoComoOutros set, a card gives 9. Otherwise operation 0 or 3 gives 3,
                // and any other operation gives 2.
                r.FormaPagamento = cartaoComoOutros ? 9 : (operacao == 0 || operacao == 3) ? 3 : 2;
                break;
            }
            default:
                r.FormaPagamento = 0;
        }
        r.ValorPagamento = moedaOuZero(l, "formapgto_valor");
        r.ValorTroco = moedaOuZero(l, "formapgto_troco");
        r.DescricaoPagamento = v(l, "formapgto_descricao");
        // This runs after the switch, so a description turns any form into 9. Card data is then
        // filled only for forms still 2 or 3.
        if (!r.DescricaoPagamento.trimmed().isEmpty()) r.FormaPagamento = 9;
        if (r.FormaPagamento == 2 || r.FormaPagamento == 3) Preencher_CartaoNFCe(l, r);
        // The blocks are capped at the note total. With a total of 100 and lines of 60, 30 and 50:
        // 60 and 30 fit, leaving 10; the 50 becomes a block of 10, and the loop stops. Any later
        // lines are dropped, and a line arriving when nothing remains adds no block.
        if (resta - r.ValorPagamento >= Currency()) {
            blocos.push_back(r);
            resta -= r.ValorPagamento;
            continue;
        }
        if (resta > Currency()) {
            r.ValorPagamento = resta;
            blocos.push_back(r);
        }
        break;
    }
    return blocos;
}

// ---- items and totals -----------------------------------------------------------------------

std::uint8_t Get_CSTIcmsEngine(int indice) {
    // Indices 0 to 10 go through the table, so 6 gives 7; any other index gives 13.
    static const std::uint8_t codigos[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 13};
    return indice >= 0 && indice <= 10 ? codigos[indice] : 13;
}

std::uint8_t Get_CSOSNEngine(int indice) {
    // Indices 11 to 20 give 1 to 10; any other index gives 1.
    return indice >= 11 && indice <= 20 ? static_cast<std::uint8_t>(indice - 10) : 1;
}

std::uint8_t Get_OrigemEngine(int origem) {
    // Origins 0 to 7 are kept; any other value gives 0.
    return origem >= 0 && origem <= 7 ? static_cast<std::uint8_t>(origem) : 0;
}

std::uint8_t Get_CSTPisEngine(int tipo) {
    // The result is the CST's position in this list: CST 49 gives 9 and 99 gives 32. A CST not in
    // the list gives 0, the same as CST 1.
    static const int ordem[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  49, 50, 51, 52, 53, 54, 55, 56,
                                60, 61, 62, 63, 64, 65, 66, 67, 70, 71, 72, 73, 74, 75, 98, 99};
    const int cst = Get_CodigoCSTPisCofins(tipo, -1);
    for (int i = 0; i < int(std::size(ordem)); ++i)
        if (ordem[i] == cst) return static_cast<std::uint8_t>(i);
    return 0;
}

std::uint8_t Get_CSTCofinsEngine(int tipo) {
    // COFINS shares the PIS table.
    return Get_CSTPisEngine(tipo);
}

namespace {

// The position of CST 99 in Get_CSTPisEngine's list; pisCofins zeroes the quantity for it.
constexpr std::uint8_t kCSTPisEngine99 = 32;

// The "Item " prefix of this message is what Preencher_ItemNFCe checks, so that it does not wrap
// an item's message twice.
[[noreturn]] void recusar(const TLinhaNFCe& l, const QString& motivo) {
    throw Exception(QStringLiteral("Item %1 (produto %2) da NFC-e: %3")
                        .arg(v(l, "item_sequencia"), v(l, "item_produto"), motivo));
}

void Preencher_ProdutoNFCe(const TLinhaNFCe& l, const TContextoItem& c, TReg_Item& r) {
    r.EAN = v(l, "item_codbarra");
    if (c.layout400) r.EANTributado = r.EAN;
    const Currency qtde = moedaEstrita(l, "item_quantidade");
    // Only whole quantities pass: 2.5 is refused.
    if (qtde.raw() % Currency::kEscala != 0) recusar(l, QStringLiteral("a quantidade deve ser inteira"));
    r.QuantidadeComercial = static_cast<std::int32_t>(qtde.truncToInteger());
    // A quantity of zero would divide the unit values by zero.
    if (r.QuantidadeComercial <= 0)
        recusar(l, QStringLiteral("quantidade %1; informe uma quantidade maior que zero")
                       .arg(r.QuantidadeComercial));
    r.ValorTotalBruto = moedaEstrita(l, "item_valortotal");
    r.ValorDesconto = moedaEstrita(l, "item_desconto");
    // Example: a total of 10.00, a discount of 1.00 and a quantity of 3 give a commercial unit
    // value of 3.333… and a taxable unit value of 3.0, both as doubles.
    r.ValorUnComercializacao = r.ValorTotalBruto.toDouble() / r.QuantidadeComercial;
    r.ValorUnitarioTributacao = (r.ValorTotalBruto - r.ValorDesconto).toDouble() / r.QuantidadeComercial;
    r.UnidadeComercial = r.UnidadeTributavel = v(l, "item_unimed");
    r.QuantidadeTributavel = r.QuantidadeComercial;
    r.ValorTotalFrete = moedaOuZero(l, "item_frete");
    r.ValorTotalSeguro = moedaOuZero(l, "item_seguro");
    r.ValorTotalOutros = moedaOuZero(l, "item_despesa");
    r.DescricaoProduto = c.homologacao && c.primeiro
                             ? kDescricaoHomologacao
                             : v(l, "item_descricao") + QLatin1Char(' ') + v(l, "item_apresentacao");
    // Keeps the NCM's digits and takes the first eight. A service gets "00", and "00000001"
    // becomes "00000000". With ten digits, the last two become the EXTIPI. ItemServico must
    // already be set by the caller.
    const QString ncm = Filtra_Numeros(v(l, "item_ncm"));
    r.NCM = ncm.left(8);
    if (r.ItemServico)
        r.NCM = QStringLiteral("00");
    else if (r.NCM == QLatin1String("00000000") || r.NCM == QLatin1String("00000001"))
        r.NCM = QStringLiteral("00000000");
    r.EXTIPI = ncm.size() == 10 ? ncm.mid(8, 2) : QString();
    const QString cest = Filtra_Numeros(v(l, "item_cest"));
    // The CEST is kept only for goods, and only when it reads as a positive integer.
    r.CEST = !r.ItemServico && LC::InteiroOuPadrao(cest, 0) > 0 ? cest : QString();
    r.InfoAdicionalProduto =
        inteiroOuZero(l, "item_patrimonio") != 0 ? v(l, "item_patrimonio_descricao") : QString();
    r.IndEscalaRelevante = QStringLiteral("S");
    r.CodBeneficioFiscal = v(l, "item_cod_beneficio_fiscal");
    r.StrLotes = v(l, "item_lotes");
    r.PrecoMaximoConsumidor = moedaOuZero(l, "item_preco_consumo");
}

void Preencher_ICMSNFCe(const TLinhaNFCe& l, const TContextoItem& c, TReg_Item& r) {
    TIndiceCST indice = 0;
    int origem = 0;
    // With the new tables, the CST number is read strictly, and an unknown one refuses the item.
    // The old tables resolve the CST text through Get_IndiceCST, flagged by a non-zero crt.
    if (c.novasTabelas) {
        indice = Get_IndiceCST_ByNumero(LC::InteiroEstrito(v(l, "item_cst")), kCSTDesconhecido);
        if (indice == kCSTDesconhecido)
            recusar(l, QStringLiteral("CST/CSOSN %1 desconhecido").arg(v(l, "item_cst")));
        origem = Enum9_Identidade_Byte(LC::InteiroEstrito(v(l, "item_origem_mercadoria")), 0);
    } else {
        indice = Get_IndiceCST(v(l, "item_cst"), c.crt != 0);
        origem = LC::InteiroEstrito(v(l, "item_origem_mercadoria"));
    }
    r.CSTICMS = Get_CSTIcmsEngine(indice);
    r.OrigemMercadoria = Get_OrigemEngine(origem);
    // A CSOSN is set only when crt is 0; otherwise it stays 0.
    r.CSOSNIcms = c.crt == 0 ? Get_CSOSNEngine(indice) : 0;
    const int modalidade = LC::InteiroOuPadrao(v(l, "item_modalidade_bc"), 3);
    // Modalities 0 to 2 are kept, and any other or missing value gives 3. The ST modality keeps 1
    // to 6 and otherwise gives 0.
    r.ModalidadeBC = modalidade >= 0 && modalidade <= 2 ? static_cast<std::uint8_t>(modalidade) : 3;
    const int modalidadeST = LC::InteiroOuPadrao(v(l, "item_modalidade_bc_st"), 0);
    r.ModalidadeBCST = modalidadeST >= 1 && modalidadeST <= 6 ? static_cast<std::uint8_t>(modalidadeST) : 0;
    // Bases and values read through moedaImposto, so malformed text is refused. Rates and
    // percentages read softly.
    r.ValorBCICMS = moedaImposto(l, "item_base_icms");
    r.AliquotaICMS = moedaImposto(l, "item_aliq_icms");
    r.ValorICMS = moedaImposto(l, "item_vlr_icms");
    r.PercentualReducaoBC = moedaOuZero(l, "item_perc_red_bc_icms");
    r.ValorBCST = moedaImposto(l, "item_base_icms_st");
    r.AliquotaICMSST = moedaOuZero(l, "item_aliq_icms_st");
    r.ValorICMSST = moedaImposto(l, "item_vlr_icms_st");
    r.PercentualMVAST = moedaOuZero(l, "item_mva_st");
    r.PercentualReducaoBCST = moedaOuZero(l, "item_perc_red_bc_st");
    r.ValorBCSTRet = moedaOuZero(l, "item_base_st_ret");
    r.AliqSTRet = moedaOuZero(l, "item_aliq_st_ret");
    r.ValorICMSSTRet = moedaOuZero(l, "item_valor_st_ret");
    r.ValorICMSDesoneracao = moedaOuZero(l, "item_valor_icms_desoneracao");
    r.MotivoDesoneracaoICMS = static_cast<std::uint8_t>(
        Get_MotivoDesoneracao_ByCodigo(inteiroOuZero(l, "item_motivo_icms_desoneracao")));
    const Currency aliqFCP = moedaOuZero(l, "item_aliq_fcp"), valorFCP = moedaOuZero(l, "item_valor_fcp");
    const Currency aliqFCPST = moedaOuZero(l, "item_aliq_fcp_st"),
                   valorFCPST = moedaOuZero(l, "item_valor_fcp_st");
    const Currency aliqFCPRet = moedaOuZero(l, "item_aliq_fcp_st_ret");
    const Currency valorFCPRet = moedaOuZero(l, "item_valor_fcp_st_ret");
    // With layout 3.10, a rate of 18 plus an FCP of 2 goes out as 20. The separate FCP fields stay
    // zero then, so the totals never count the fund twice.
    if (c.layout400) {
        r.ValorBCFCP = moedaOuZero(l, "item_base_fcp");
        r.AliqFCP = aliqFCP;
        r.ValorFCP = valorFCP;
        r.ValorBCFCPST = moedaOuZero(l, "item_base_fcp_st");
        r.AliqFCPST = aliqFCPST;
        r.ValorFCPST = valorFCPST;
        r.ValorBCFCPSTRet = moedaOuZero(l, "item_base_fcp_st_ret");
        r.AliqFCPSTRet = aliqFCPRet;
        r.ValorFCPSTRet = valorFCPRet;
    } else {
        // Layout 3.10 has no FCP group: the fund rides on the ICMS.
        r.AliquotaICMS += aliqFCP;
        r.ValorICMS += valorFCP;
        r.AliquotaICMSST += aliqFCPST;
        r.ValorICMSST += valorFCPST;
        r.AliqSTRet += aliqFCPRet;
        r.ValorICMSSTRet += valorFCPRet;
    }
    // In the effective-ICMS group, the base reduction is always zero.
    if (c.icmsEfetivo) {
        r.TagICMSEfetivo = 1;
        r.PercentualRedBCEfet = Currency();
        r.ValorBCEfet = moedaOuZero(l, "item_base_icms_efetivo");
        r.AliquotaICMSEfet = moedaOuZero(l, "item_aliquota_icms_efetivo");
        r.ValorICMSEfet = moedaOuZero(l, "item_valor_icms_efetivo");
    }
}

struct TPisCofinsNFCe {
    std::uint8_t cst = 0;
    Currency base, aliquota, valor;
    std::int32_t quantidade = 0;
};

// The item's QuantidadeComercial must already be filled. A stored value that parses is used as it
// stands; otherwise the value is base times rate over 100, rounded to two places. Example: a base
// of 100 at 1.65 gives 1.65. CST 99 gets a quantity of 0.
TPisCofinsNFCe pisCofins(const TLinhaNFCe& l, const TContextoItem& c, const TReg_Item& r, const char* cst,
                         const char* base, const char* aliquota, const char* valor) {
    TPisCofinsNFCe p;
    const int tipo =
        c.novasTabelas ? Get_CSTPisCofins_ByCodigo(inteiroOuZero(l, cst), 0) : inteiroOuZero(l, cst);
    p.cst = Get_CSTPisEngine(tipo);
    p.base = moedaOuZero(l, base);
    p.aliquota = moedaOuZero(l, aliquota);
    const std::optional<Currency> guardado = Currency::parse(v(l, valor));
    p.valor = guardado ? *guardado : Arredonda_Casas(2, p.base * p.aliquota / 100);
    p.quantidade = p.cst == kCSTPisEngine99 ? 0 : r.QuantidadeComercial;
    return p;
}

void Preencher_ISSNFCe(const TLinhaNFCe& l, const TContextoItem& c, TReg_Item& r) {
    const std::optional<Currency> base = Currency::parse(v(l, "item_base_iss"));
    // Without a parsable base, the base is the gross total less the discount.
    r.ValorBCISSQN = base ? *base : r.ValorTotalBruto - r.ValorDesconto;
    r.ValorISSQN = moedaOuZero(l, "item_valor_iss");
    // A service is taxed on its base: none leaves no rate to tell and no group SEFAZ accepts.
    if (r.ValorBCISSQN <= Currency())
        recusar(l,
                QStringLiteral("base do ISS zerada (ISS de %1); informe a base de cálculo do ISS do serviço")
                    .arg(r.ValorISSQN.toString(2)));
    // Without a parsable rate, it is derived: an ISS of 2.50 on a base of 100 gives 2.5.
    const std::optional<Currency> aliquota = Currency::parse(v(l, "item_aliq_iss"));
    // The rate keeps its decimals: 2.5 % is not 2 % or 3 %.
    r.ValorAliquotaISSQN = aliquota ? *aliquota : r.ValorISSQN * 100 / r.ValorBCISSQN;
    r.ValorDeducaoBCISSQN = moedaOuZero(l, "item_deducao_bc_iss");
    // The taxable event's municipality is always the issuer's, taken from the context.
    r.CodigoMunicipioFG = c.ibgeEmitente;
    r.CodigoAtividadeISS = v(l, "item_atividade_iss");
    r.CodigoTributacaoMunicipal = v(l, "item_codigo_tributacao_municipal");
    r.SituacaoTributariaISSQN =
        Get_SituacaoTributariaISSQN(LC::InteiroOuPadrao(v(l, "item_natureza_operacao"), -1));
}

}  // namespace

// Only the identity, product and ICMS steps sit inside the try. There, an Exception without the
// "Item " prefix, such as one from a strict read, is raised again through recusar with the item
// named. PIS/COFINS and ISS run outside it.
void Preencher_ItemNFCe(const TLinhaNFCe& l, const TContextoItem& c, TReg_Item& r) {
    Limpa_Registro_Item(r);
    try {
        r.SequenciaItem = LC::InteiroEstrito(v(l, "item_sequencia"));
        r.CodigoProduto = v(l, "item_produto");
        // Tax type 4 marks a service. It is set before Preencher_ProdutoNFCe, which depends on it.
        r.ItemServico = inteiroOuZero(l, "item_tipo_tributacao") == 4;
        r.CFOP = LC::InteiroEstrito(v(l, "item_cfop"));
        Preencher_ProdutoNFCe(l, c, r);
        Preencher_ICMSNFCe(l, c, r);
    } catch (const Exception& e) {
        if (e.Message().startsWith(QLatin1String("Item "))) throw;
        recusar(l, e.Message());
    }
    const TPisCofinsNFCe pis =
        pisCofins(l, c, r, "item_cst_pis", "item_base_pis", "item_aliq_pis", "item_vlr_pis");
    r.CSTPIS = pis.cst;
    r.ValorBCPIS = pis.base;
    r.AliquotaPIS = pis.aliquota;
    r.ValorPIS = pis.valor;
    r.QuantidadeBCProdutoPIS = pis.quantidade;
    const TPisCofinsNFCe cofins =
        pisCofins(l, c, r, "item_cst_cofins", "item_base_cofins", "item_aliq_cofins", "item_vlr_cofins");
    r.CSTCOFINS = cofins.cst;
    r.ValorBCCOFINS = cofins.base;
    r.AliquotaCOFINS = cofins.aliquota;
    r.ValorCOFINS = cofins.valor;
    r.QuantidadeBCProdutoCOFINS = cofins.quantidade;
    if (r.ItemServico) Preencher_ISSNFCe(l, c, r);
}

// Services add into the ISSQN totals and goods into the ICMS totals; freight, insurance and other
// costs add for both. Each service item overwrites the service date and the tax regime.
void Acumular_TotalNFCe(const TReg_Item& r, const QDateTime& saida, std::uint8_t crt, TReg_TotalNF& t) {
    if (r.ItemServico) {
        t.ValorServicos += r.ValorTotalBruto;
        t.ValorBC += r.ValorBCISSQN;
        t.ValorISS += r.ValorISSQN;
        t.ValorDeducaoBCISS += r.ValorDeducaoBCISSQN;
        t.ISSQNValorPIS += r.ValorPIS;
        t.ISSQNValorCOFINS += r.ValorCOFINS;
        t.ISSQNValorDesconto += r.ValorDesconto;
        t.ISSQNDtPrestacaoServico = saida.date();
        t.ISSQNRegTrib = crt;
    } else {
        t.BCICMS += r.ValorBCICMS;
        t.ValorICMS += r.ValorICMS;
        t.ValorBCST += r.ValorBCST;
        t.ValorST += r.ValorICMSST;
        t.ICMSValorPIS += r.ValorPIS;
        t.ICMSValorCOFINS += r.ValorCOFINS;
        t.ValorProdutosServico += r.ValorTotalBruto;
        t.ValorDesconto += r.ValorDesconto;
        t.ValorTotalICMSDeson += r.ValorICMSDesoneracao;
        t.ValorTotalFCP += r.ValorFCP;
        t.ValorTotalFCPST += r.ValorFCPST;
        t.ValorTotalFCPSTRet += r.ValorFCPSTRet;
    }
    t.ValorFrete += r.ValorTotalFrete;
    t.ValorSeguro += r.ValorTotalSeguro;
    t.ValorOutro += r.ValorTotalOutros;
}
