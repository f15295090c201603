// The NF-e of a stored complementary note (nfecompl1, nfecompl2 and its links): it complements
// the tax values of the notes it refers to, so its items carry taxes and no quantities or values.
// The recipient is a supplier, or a customer of the same code when no supplier has it; a failed
// supplier lookup stops the builder, so the NF-e never goes out with another party's data.

#include <QTime>

#include "customers/ClienteCTRL.h"
#include "fiscal/MontagemNFe.h"
#include "fiscal/uClass_InfoComplNF.h"
#include "fiscal/uClass_ModelosNF.h"
#include "fiscal/uClass_NFe.h"
#include "fiscal/uClass_NFeComplementar.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Texto.h"
#include "framework/UtilTributacao.h"
#include "masterdata/uClass_Bairro.h"
#include "masterdata/uClass_CFOP.h"
#include "masterdata/uClass_Fornecedor.h"
#include "platform/host/dk_cmyf.h"
#include "products/uClass_Lote.h"
#include "products/uClass_Produto.h"
#include "tax/NotaImpostoCTRL.h"

// Holds everything one complementary-note assembly needs: the lookup objects built on the
// auxiliary table number given (infoCompl and nota take fixed numbers instead), and the records
// the builder's steps read into, which later steps read back.
struct TNotaComplementarNFe : TMontagemNFe {
    explicit TNotaComplementarNFe(int aux)
        : TMontagemNFe(aux),
          cidadeDest(aux),
          fornecedor(aux),
          cfop(aux),
          modelos(aux),
          bairro(aux),
          produto(aux),
          lotes(aux),
          infoCompl(3),
          nota(2),
          clientes(aux, false) {}

    TReg_ChaveNFeComplementar chave;
    TClass_Cidade cidadeDest;
    TClass_Fornecedor fornecedor;
    TClass_CFOP cfop;
    TClass_ModelosNF modelos;
    TClass_Bairro bairro;
    TClass_Produto produto;
    TClass_Lote lotes;
    TClass_InfoComplNF infoCompl;
    TClass_NFeComplementar nota;
    TClienteCTRL clientes;

    TReg_CapaNFeComplementar capa;
    std::vector<TReg_Item_NFeComplementar> itens;
    TParteNFe parte;
    std::int32_t bairroDest = 0;
    TReg_CARCID cidDest;
    TReg_CADPAIS paisDest;
    TReg_CADBAI bai;
    std::int32_t cfopNota = 0;
    TReg_SCFCFO regCFOP;

    // Gives the key of an item's tax entries: the key's branch, number and series, its operation
    // mapped by Get_NumTipo, and base operation 3. Enviar_Itens asks with sequence 0 for the whole
    // note's entries, which come back keyed by item sequence.
    TNI_ChaveItem chaveItem(std::int32_t seq) const {
        TNI_ChaveItem k;
        k.lct_fg = static_cast<std::int16_t>(chave.FG);
        k.lct_base_oper = 3;
        k.lct_tipo = static_cast<std::int16_t>(TClass_NFeComplementar::Get_NumTipo(chave.Operacao));
        k.lct_nota = chave.Nota;
        k.lct_serie = chave.Serie;
        k.lct_seq = seq;
        return k;
    }
};

struct TMontadorComplementarNFe : montagemnfe::TMontador<TNotaComplementarNFe> {
    // Reads the header, then its items, copies them into n.itens, then reads the lots the note
    // moved; the first failing step stops the chain with status set.
    bool Ler_Nota() {
        if (!passo(
                "CONSULTA_NF", [&](QString& st) { n.nota.Consultar_Capa(n.chave, st); },
                QStringLiteral("Erro ao consultar Nota Fiscal: "), QStringLiteral("NF não localizada")))
            return false;
        n.nota.Get_RegistroCapa(n.capa);
        // The key is taken back from the stored header, so the item, lot, link and tax lookups
        // that follow use the key as stored rather than as it was passed in.
        n.chave = n.capa.Chave;
        if (!passo(
                "CONSULTA_ITENS", [&](QString& st) { n.nota.Carregar_Itens(n.chave, st); },
                QStringLiteral("Erro ao consultar Itens da Nota Fiscal: "),
                QStringLiteral("Itens não localizados")))
            return false;
        n.itens.clear();
        if (!montagemnfe::Copiar_Itens(
                n.nota.Get_QtdeItens(),
                [&](int i, TReg_Item_NFeComplementar& item, QString& st) {
                    n.nota.Get_Item_Lista_Itens(i, item, st);
                },
                n.itens, status))
            return false;
        return passo(
            "CONSULTA_LOTES",
            [&](QString& st) {
                TReg_Filtro_LOTMOV filtro;
                TClass_Lote::Filtro_LOTMOV_ByNFeComplementar(n.chave, filtro);
                n.lotes.Carrega_Lista_LOTMOV(filtro, false, st);
            },
            QStringLiteral("Erro ao consultar Lotes Movimentados na Nota Fiscal: "), QString());
    }

    // The supplier of the header's code, else the customer of that code.
    bool Ler_Destinatario() {
        n.passo = QStringLiteral("CONSULTA_DESTINATARIO");
        QString st;
        // The supplier is looked up by the code in the key; an empty status means it was found.
        n.fornecedor.Consultar(QString::number(n.chave.CodCliForn), false, st);
        if (st.isEmpty()) {
            TReg_CPACDF f;
            n.fornecedor.Get_Registro(f);
            // A supplier is always treated as a contributor (the last field is false). Its
            // neighbourhood code is stored as text, and toInt reads it as 0 when it is not a
            // number.
            n.parte =
                TParteNFe{Apenas_Numeros(f.CNPJ), f.Inscricao, f.Suframa, f.Razao, f.Fone, f.CEP, f.Endereco,
                          f.EnderecoNum,          f.Cidade,    false};
            n.bairroDest = f.CodBairro.toInt();
            return true;
        }
        // A failed lookup is not "no supplier": the customer of the same code is another party.
        if (st != Status::kEof) {
            status = QStringLiteral("Erro ao consultar destinatário: ") + st;
            return false;
        }
        // Only an end-of-file reply gets here, so the customer with the same code is tried next; a
        // null from Retrieve means there is no customer either.
        auto chave = std::make_shared<TKeyCliente>();
        chave->SetCodigo(n.chave.CodCliForn);
        const std::shared_ptr<TCliente> c = n.clientes.Retrieve(chave);
        if (!c) {
            status = QStringLiteral("Erro ao consultar destinatário");
            return false;
        }
        // For a customer, the non-contributor flag is set when its contributor type is 3, and that
        // flag later drives IndIEDest in Montar_Destinatario.
        n.parte = TParteNFe{Apenas_Numeros(c->GetCPFCNPJ()),
                            c->GetInscricaoEstadual(),
                            c->GetSuframa(),
                            c->GetNome(),
                            c->GetTelefone(),
                            c->GetCEP(),
                            c->GetEndereco(),
                            c->GetEnderecoNum(),
                            c->GetCidade(),
                            c->GetTipoContribuinte() == 3};
        n.bairroDest = c->GetBairro();
        return true;
    }

    bool Ler_Partes() {
        if (!Ler_Destinatario()) return false;
        // City, country and neighbourhood follow from the codes Ler_Destinatario just stored, so
        // this call must come after it.
        if (!montagemnfe::Ler_Lugar(n, n.cidadeDest, n.bairro, n.parte.Cidade, n.bairroDest, n.cidDest,
                                    n.paisDest, n.bai, status))
            return false;

        n.passo = QStringLiteral("CONSULTA_CFOP");
        // The note's CFOP is taken from its items. Its direction picks the CFOP type passed with
        // model 55 (35 for direction 1, 36 otherwise), and the operation lookup returns the type
        // used to read the CFOP row.
        n.cfopNota = n.nota.GetCFOPByItensNF(n.chave);
        const TTipoCFOP tipo = TClass_NFeComplementar::Get_DirecaoCFOP(n.cfopNota) == 1 ? 35 : 36;
        TReg_InfoCFOP info;
        n.cfop.Get_Operacao_ByCFOPTipo(n.cfopNota, QStringLiteral("55"), tipo, info);
        if (!info.Status.isEmpty()) {
            status = QStringLiteral("Erro ao consultar Informações do CFOP: ") + info.Status;
            return false;
        }
        if (!passo(
                "CONSULTA_CFOP", [&](QString& st) { n.cfop.Consultar(n.cfopNota, info.TipoCFOP, st); },
                QStringLiteral("Erro ao consultar Informações do CFOP: "),
                QStringLiteral("CFOP não localizado")))
            return false;
        n.cfop.Get_Registro(n.regCFOP);
        return montagemnfe::Ler_Serie(
            n, n.modelos, TReg_ChaveSEQ3{n.chave.FG, TTipoSequencia::NFE_S, n.chave.Serie}, status);
    }

    bool Ler_Complementos() {
        n.passo = QStringLiteral("DADOS_TRANSPORTE");
        // The three lookups run in order, and && stops at the first that fails: additional
        // information into n.info, the branch's XML-download CNPJs/CPFs into the configuration,
        // and the note's links, which Ler_Referencias walks later.
        return passo(
                   "INFO_ADD_NF",
                   [&](QString& st) { n.infoCompl.Get_InfoComplByNF_Complementar(n.chave, n.info, st); },
                   QStringLiteral("Erro ao consultar informações adicionais da NF: "), QString()) &&
               passo(
                   "INFO_AUT_OBTER_XML", [&](QString& st) { n.config.Carregar_PARNFE1(n.chave.FG, st); },
                   QStringLiteral("Erro ao resgatar os CNPJs/CPFs de autorização para download de XML: "),
                   QString()) &&
               passo(
                   "GET_VINCULOS_LCTO_BYNF", [&](QString& st) { n.nota.Consultar_Ligacao(n.chave, st); },
                   QStringLiteral("Erro ao resgatar os vínculos de notas: "), QString());
    }

    // The fields shared by all builders come from Montar_ID_Comum, with the CFOP description as
    // nature. The payment indicator is set to 2 before the branch. With no stored operation type
    // (a negative value) the remaining fields are derived here; otherwise they are copied from the
    // stored record.
    void Montar_ID() {
        TReg_ID& id = n.id;
        nfe.Montar_ID_Comum(n, n.chave.Nota, n.chave.Serie, n.regCFOP.Descricao, n.capa.DataEmissao,
                            n.capa.HoraEmissao, id);
        id.IndicadorPagamento = 2;
        if (n.reg.lct_tipo_operacao < 0) {
            id.TipoNF = n.chave.Operacao == 2 ? 1 : 0;
            id.TipoEmissao = 0;
            id.FinalidadeNFe = 1;
            // Destination comes from the CFOP's first digit: 5102 starts with 5 and gives 0, while
            // 6102 gives 1.
            const QChar digito = QString::number(n.cfopNota).at(0);
            id.IdDestino = digito == QLatin1Char('1') || digito == QLatin1Char('5') ? 0 : 1;
            id.PresencaComprador = 0;
            id.IndFinal = 0;
        } else {
            montagemnfe::Montar_ID_Registro(n.reg, id);
        }
    }

    // The access key of each complemented note: an NFC-e's from its record, any other NF-e's from
    // the stored NF-e record; a note without a key is not referred to.
    bool Ler_Referencias(QStringList& chaves) {
        n.passo = QStringLiteral("REG_DOCTO_FISCAL_REF");
        // Each link gives at most one key; a failed link read stops the header with status set.
        for (int i = 0; i < n.nota.Count_Itens_Ligacoes(); ++i) {
            TReg_LigacaoNFeComplementar l;
            QString st;
            n.nota.Get_Item_Lista_Ligacoes(i, l, st);
            if (!st.isEmpty()) {
                status = QStringLiteral("Erro ao resgatar vínculo de nota: ") + st;
                return false;
            }
            QString chave;
            // An NFC-e origin with base operation 0 takes its key from the NFC-e record. Every
            // other origin takes it from the stored NF-e record, using the link's branch, note,
            // type, series and base operation.
            if (l.BaseOperOrigem == 0 &&
                TTiposNotaVenda::Get_Operacao_ByNumTipo(l.TipoOrigem) == TOperacaoVenda::NFCe) {
                nfe.NFCeDoctoFiscalRef(
                    TReg_ChaveNotaTipo{l.FGOrigem, l.NotaOrigem, l.TipoOrigem, l.SerieOrigem}, chave);
            } else {
                TReg_NFELCT k;
                Limpa_Registro_NFELCT(k);
                k.lct_fg = l.FGOrigem;
                k.lct_nota = l.NotaOrigem;
                k.lct_tipo = l.TipoOrigem;
                k.lct_serie = l.SerieOrigem;
                k.lct_base_oper = static_cast<std::uint8_t>(l.BaseOperOrigem);
                nfe.InfoNFe_Consultar(k, st);
                // End-of-file means the origin has no stored NF-e: chave stays empty and the link
                // is dropped. Any other failure stops the note.
                if (!st.isEmpty() && st != Status::kEof) {
                    status = QStringLiteral("Erro ao resgatar vínculo de nota: ") + st;
                    return false;
                }
                if (st.isEmpty()) {
                    nfe.Get_RegNFELCT(k);
                    chave = k.lct_chave_nfe;
                }
            }
            if (!chave.trimmed().isEmpty()) chaves << chave.trimmed();
        }
        return true;
    }

    bool Enviar_Referencias(const QStringList& chaves) {
        n.passo = QStringLiteral("REG_DOCTO_FISCAL_REF");
        // Sends one reference block per key, in link order; the first failed reply stops the rest.
        for (const QString& chave : chaves) {
            TReg_DoctoFiscalRef ref;
            Limpa_Registro_DoctoFiscalRef(ref);
            ref.ChaveNFe = chave;
            QString st;
            nfe.SetNFe_DoctoFiscalRef(ref, st);
            if (!enviado(st)) return false;
        }
        return true;
    }

    // A complementary note always names the notes it complements.
    bool Enviar_Cabecalho() {
        QStringList chaves;
        // The references are read before the header is sent, because their count travels with the
        // header and the callback only sends keys already collected.
        if (!Ler_Referencias(chaves)) return false;
        return nfe.Enviar_Cabecalho(n,
                                    {true, static_cast<int>(chaves.size()), [&] { Montar_ID(); },
                                     [&] { return Enviar_Referencias(chaves); },
                                     [&](TReg_Destinatario& de) {
                                         montagemnfe::Montar_Destinatario(n, n.parte, n.cidDest, n.paisDest,
                                                                          n.bai.Nome, n.fornecedor, de);
                                     }},
                                    status);
    }

    // Builds one item from its tax entry and product, adds its taxes into n.total and then sends
    // it. The ICMS adjustment, when there is one, supplies the fiscal-benefit code.
    bool Enviar_Item(TNotaImpostoCTRL& ctrl, const TReg_Item_NFeComplementar& item,
                     const TNI_NotaImposto_Item& e) {
        const TNI_ChaveItem chave = n.chaveItem(item.Seq);
        std::shared_ptr<TNI_LctoAjusteICMS> ajuste;
        if (!nfe.Ler_AjusteICMS(n.passo, ctrl, chave, e, ajuste, status)) return false;
        TReg_ESTCAD p;
        QString descricao, st;
        if (!nfe.Ler_ProdutoItem(n, n.produto, item.Codigo, n.chave.FG, p, descricao, status)) return false;
        n.passo = QStringLiteral("REG_ITEM");
        TReg_Item it;
        Limpa_Registro_Item(it);
        it.SequenciaItem = item.Seq;
        it.CodigoProduto = QString::number(item.Codigo);
        it.ItemServico = false;
        montagemnfe::Preencher_Produto(n, p, descricao, it);
        // CEST and the consumer maximum price are emptied after Preencher_Produto, whatever the
        // product holds.
        it.CEST.clear();
        it.PrecoMaximoConsumidor = montagemnfe::kZero;
        // The CFOP is the one recorded with the item's tax entry; Entradas_Item only returns
        // entries that have one.
        it.CFOP = e.CFOP->lct_cfop_lcto;
        if (p.Patrimonio.Codigo != 0) it.InfoAdicionalProduto = p.Patrimonio.DescricaoDetalhada;
        if (ajuste) it.CodBeneficioFiscal = ajuste->lct_cod_ajuste;
        // The lots for this sequence come from the list read in Ler_Nota; a failed lookup stops
        // the item.
        n.lotes.Get_Item_Lista_LOTMOV_BySeqItem(item.Seq, it.StrLotes, st);
        if (!enviado(st)) return false;
        nfe.Preencher_TributosItem(n, chave, e, item.Qtde, it);

        TReg_TotalNF& t = n.total;
        // Totals are added before the item is sent; since a failed send stops the builder,
        // SetNFe_TotalNF is only reached after every item went out.
        montagemnfe::Somar_ICMSPisCofins(it, t);
        montagemnfe::Somar_DesoneracaoFCP(it, t);
        nfe.SetNFe_Item(it, st);
        return enviado(st);
    }

    bool Enviar_Itens() {
        Limpa_Registro_TotalNF(n.total);
        TNotaImpostoCTRL ctrl(static_cast<std::uint8_t>(nfe.Get_TabelaAux()));
        std::map<std::int32_t, std::shared_ptr<TNI_NotaImposto_Item>> entradas;
        // Tax entries are read once for the whole note and then looked up per item by sequence. An
        // item with no entries, or with no CFOP, ends the builder with the status Entradas_Item
        // set.
        if (!nfe.Ler_EntradasNota(n, ctrl, n.chaveItem(0), entradas, status)) return false;
        for (const TReg_Item_NFeComplementar& item : n.itens) {
            const TNI_NotaImposto_Item* e = nfe.Entradas_Item(n, entradas, item.Seq, status);
            if (!e || !Enviar_Item(ctrl, item, *e)) return false;
        }
        // Items without values: the note's value is what its taxes add to it (ST, FCP-ST), not the
        // header's total.
        n.total.ValorNF = montagemnfe::ValorNF_Totais(n.total);
        QString st;
        nfe.SetNFe_TotalNF(n.total, st);
        if (!enviado(st)) return false;
        // The FCP totals go into the additional information after the total block is sent and
        // before Enviar_InfoAdicional sends that information at the end.
        TClass_NFe::Add_InfoFCP(n.total, n.info);
        if (!nfe.Enviar_CobrancaVazia(n, status)) return false;

        n.passo = QStringLiteral("GERAR_NOTA(PGTO)");
        TReg_FormaPgto pg;
        Limpa_Registro_FormaPgto(pg);
        // A value of 0 gives form 12 with value 0, whatever the purpose. A note of 50.00 whose
        // purpose takes payment gives form 9 with 50.00.
        const bool pago =
            isFinalidadeComPagamento(n.id.FinalidadeNFe) && n.total.ValorNF > montagemnfe::kZero;
        pg.FormaPagamento = pago ? 9 : 12;  // 99 other, or 90 without payment
        pg.ValorPagamento = pago ? n.total.ValorNF : montagemnfe::kZero;
        pg.ValorTroco = montagemnfe::kZero;
        nfe.SetNFe_FormaPgto(pg, st);
        return enviado(st);
    }

    // The steps run in order, and && stops at the first one that answers false, leaving status as
    // that step set it. Reading comes first, and blocks are sent from Enviar_Cabecalho on.
    bool Executar() {
        return Ler_Nota() && montagemnfe::Ler_Emitente(n, n.chave.FG, status) && Ler_Partes() &&
               Ler_Complementos() && Enviar_Cabecalho() && Enviar_Itens() &&
               nfe.Enviar_InfoAdicional(n, status);
    }
};

// Builds the NF-e of one complementary note under Executar_Montagem, which receives retorno and
// validar. Each call uses a fresh TNotaComplementarNFe with ST on, the CST 51 rule and CSOSN off,
// and the layout taken from the configuration's version and the record.
void TClass_NFe::GerarNota(const TReg_ChaveNFeComplementar& chave, TReg_NFELCT reg, TReg_RetornoXML& retorno,
                           bool validar, bool /*naoUsado*/, QString& status) {
    Executar_Montagem(
        [&](QString& passo) {
            TNotaComplementarNFe n(Get_TabelaAux());
            n.chave = chave;
            n.reg = reg;
            n.comST = true;
            n.regraCST51 = false;
            n.comCSOSN = false;
            n.versao = Get_VersaoNFe(RegPARNFE().Versao, reg);
            TMontadorComplementarNFe m{{*this, n, status}};
            // n.passo, the step the builder is currently on, is handed to Montar_Guardando
            // together with the outer passo.
            return Montar_Guardando(n.passo, passo, [&] { return m.Executar(); });
        },
        retorno, validar, status);
}
