-- Demo chain: three branches in two states (1 and 2 in SP, 3 in MG), their document series,
-- parameters and group, and the CFOPs a goods transfer uses.

insert into scfemp (scf_fg, scf_identificacao, scf_razao, scf_fantasia, scf_endereco, scf_endereco_num,
  scf_complemento, scf_cod_cidade, scf_cidade, scf_estado, scf_bairro, scf_cep, scf_email, scf_telefone,
  scf_cnpj, scf_inscricao, scf_tipo, scf_cliente, scf_perfil_tributario, scf_enquadramento, scf_cnae,
  scf_tamanho_loja, scf_qtde_colaboradores) values
  (1, 'MATRIZ', 'DROGARIA EXEMPLO LTDA', 'DROGARIA EXEMPLO CENTRO', 'RUA DAS FLORES', '100', 'LOJA 1',
   3550308, 'SAO PAULO', 'SP', 'CENTRO', '01001-000', 'matriz@exemplo.com.br', '(11) 3000-0001',
   '11.222.333/0001-81', '110042490114', 0, 1, 0, 3, '4771701', 250, 18),
  (2, 'CAMPINAS', 'DROGARIA EXEMPLO LTDA', 'DROGARIA EXEMPLO CAMPINAS', 'AV. BRASIL', '2000', '',
   3509502, 'CAMPINAS', 'SP', 'GUANABARA', '13070-000', 'campinas@exemplo.com.br', '(19) 3000-0002',
   '11.222.333/0002-62', '110042505014', 1, 2, 0, 3, '4771701', 120, 9),
  (3, 'BELO HORIZONTE', 'DROGARIA EXEMPLO LTDA', 'DROGARIA EXEMPLO BH', 'AV. AFONSO PENA', '500', 'SALA 2',
   3106200, 'BELO HORIZONTE', 'MG', 'FUNCIONARIOS', '30130-000', 'bh@exemplo.com.br', '(31) 3000-0003',
   '11.222.333/0003-43', '0623079040081', 1, 3, 0, 3, '4771701', 140, 11);

insert into scfgru (gru_codigo, gru_descricao, gru_filiais) values (1, 'REDE EXEMPLO', ',1,2,3,');

-- Series: NF-e series 1 serves sales, transfers, other exits, loyalty, returns and adjustments;
-- the internal transfer document (CI) and the NFC-e have series of their own.
insert into scfseq3 (seq_id_processo, seq_val_processo, seq_modelo, seq_situacao, seq_nf_manuscrita,
  seq_homolog_nfe, seq_operacoes_fiscais) values
  ('FG_001_NFE_S1', 1520, 55, '0', '0', '0', '0,2,3,5,6,7,10,11,12,13'),
  ('FG_001_NFMNLTRN_S--', 310, 0, '0', '0', '0', ''),
  ('FG_001_NFCE_S1', 48211, 65, '0', '0', '0', '0'),
  ('FG_001_NFMODUN_S1', 15, 1, '0', '1', '0', '0,2'),
  ('FG_002_NFE_S1', 877, 55, '0', '0', '0', '0,2,3,5,6,7,10,11,12,13'),
  ('FG_002_NFE_S9', 1, 55, '0', '0', '1', '2'),
  ('FG_002_NFMNLTRN_S--', 95, 0, '0', '0', '0', ''),
  ('FG_002_NFCE_S1', 20544, 65, '0', '0', '0', '0'),
  ('FG_003_NFE_S1', 402, 55, '0', '0', '0', '0,2,3,5,6,7,10,11,12,13'),
  ('FG_003_NFMNLTRN_S--', 41, 0, '0', '0', '0', ''),
  ('FG_003_NFCE_S1', 9812, 65, '0', '0', '0', '0');

-- Branch parameters: printers, copies and the transfer options; branch 2 prints transfers on
-- the order printer (-1) and branch 1 is the warehouse. Every branch transfers automatically (the
-- entry note in the destination is posted by the receiving module).
insert into scfpar (par_fg, par_cliente_balcao, par_impressora_40col, par_index_lpt_ped, par_porta_imp_40col,
  par_vias_impressao, par_impressora_transf, par_index_lpt_transf, par_porta_imp_transf,
  par_vias_impressao_transf, par_vias_impressao_ctarec, par_deposito, par_trans_2vias, par_transf_automatica,
  par_exigir_conf_prod_transf, par_solicitar_senha_transf, par_trans_pcusto, par_cobranca_taxa_te,
  par_produto_te, par_solicitar_senha_bio_cliente, par_vias_adicionais, par_nfperda_pcusto,
  par_imprimir_medicamento_controlado, par_imprimir_medicamento, par_tipo_frete_nfce) values
  (1, '1', 1, 0, 'LPT1', 1, 2, 1, 'LPT2', 2, 1, '1', '1', '1', '1', '1', 1, 0, '', '0', 0, 1, 1, 1, 9),
  (2, '1', 1, 0, 'LPT1', 2, -1, 0, '', 1, 1, '0', '1', '1', '1', '0', 1, -1, '7891000100103', '0', 0, 1, 1, 1, 9),
  (3, '1', 1, 0, 'LPT1', 1, 2, 1, 'LPT2', 1, 1, '0', '0', '1', '0', '0', 1, 2, '7891000100103', '0', 0, 1, 1, 1, 9);

insert into faitel (fai_fg, fai_codigo, fai_cidade, fai_faixa_ini, fai_faixa_fim, fai_valor) values
  (3, -1, -1, 0, 999999, 5.0000);

-- CFOPs: transfers (6 in state, 8 across states, with their ST CFOPs), the entries of a transfer,
-- other exits, loyalty, ICMS transfer and adjustment NF-e, sales and customer returns.
insert into scfcfo (cfo_cfop, cfo_tipo, cfo_descricao, cfo_cfop_st, cfo_situacao, cfo_cfop_devolucao,
  cfo_cmv_entrada, cfo_gnre) values
  (5152, 6, 'TRANSFERENCIA DE MERCADORIA ADQUIRIDA OU RECEBIDA DE TERCEIROS', 5409, 0, 0, '0', '0'),
  (5409, 6, 'TRANSFERENCIA DE MERCADORIA SUJEITA A SUBSTITUICAO TRIBUTARIA', 0, 0, 0, '0', '0'),
  (6152, 8, 'TRANSFERENCIA DE MERCADORIA ADQUIRIDA OU RECEBIDA DE TERCEIROS', 6409, 0, 0, '0', '0'),
  (6409, 8, 'TRANSFERENCIA DE MERCADORIA SUJEITA A SUBSTITUICAO TRIBUTARIA', 0, 0, 0, '0', '1'),
  (1152, 7, 'TRANSFERENCIA PARA COMERCIALIZACAO', 1409, 0, 0, '1', '0'),
  (1409, 7, 'TRANSFERENCIA PARA COMERCIALIZACAO EM OPERACAO COM ST', 0, 0, 0, '1', '0'),
  (2152, 9, 'TRANSFERENCIA PARA COMERCIALIZACAO', 2409, 0, 0, '1', '0'),
  (2409, 9, 'TRANSFERENCIA PARA COMERCIALIZACAO EM OPERACAO COM ST', 0, 0, 0, '1', '0'),
  (5949, 15, 'OUTRA SAIDA DE MERCADORIA NAO ESPECIFICADA', 0, 0, 0, '0', '0'),
  (6949, 16, 'OUTRA SAIDA DE MERCADORIA NAO ESPECIFICADA', 0, 0, 0, '0', '0'),
  (5910, 24, 'REMESSA EM BONIFICACAO, DOACAO OU BRINDE', 0, 0, 0, '0', '0'),
  (6910, 25, 'REMESSA EM BONIFICACAO, DOACAO OU BRINDE', 0, 0, 0, '0', '0'),
  (5602, 29, 'TRANSFERENCIA DE SALDO CREDOR DE ICMS', 0, 0, 0, '0', '0'),
  (1949, 37, 'OUTRA ENTRADA NAO ESPECIFICADA - AJUSTE', 0, 0, 0, '0', '0'),
  (5949, 38, 'OUTRA SAIDA NAO ESPECIFICADA - AJUSTE', 0, 0, 0, '0', '0'),
  (5102, 2, 'VENDA DE MERCADORIA ADQUIRIDA DE TERCEIROS', 5405, 0, 1202, '0', '0'),
  (5102, 4, 'VENDA DE MERCADORIA ADQUIRIDA DE TERCEIROS', 5405, 0, 1202, '0', '0'),
  (5405, 2, 'VENDA DE MERCADORIA COM ST', 0, 0, 1411, '0', '0'),
  (5405, 4, 'VENDA DE MERCADORIA COM ST', 0, 0, 1411, '0', '0'),
  (6102, 3, 'VENDA DE MERCADORIA ADQUIRIDA DE TERCEIROS', 6403, 0, 2202, '0', '0'),
  (6102, 5, 'VENDA DE MERCADORIA ADQUIRIDA DE TERCEIROS', 6403, 0, 2202, '0', '0'),
  (1202, 26, 'DEVOLUCAO DE VENDA DE MERCADORIA', 0, 0, 0, '1', '0'),
  (1411, 26, 'DEVOLUCAO DE VENDA DE MERCADORIA COM ST', 0, 0, 0, '1', '0'),
  (2202, 27, 'DEVOLUCAO DE VENDA DE MERCADORIA', 0, 0, 0, '1', '0');

insert into parcfop (cfop_id, cfop_devolucao, cfop_piscofins) values
  (1202, '1', 0), (1411, '1', 0), (2202, '1', 0), (5152, '0', 0), (6152, '0', 0), (5102, '0', 1);

-- Cities of the branches.
insert into carcid (cid_cidade, cid_nome, cid_uf, cid_cod_ibge) values
  (3550308, 'SAO PAULO', 'SP', 3550308),
  (3509502, 'CAMPINAS', 'SP', 3509502),
  (3106200, 'BELO HORIZONTE', 'MG', 3106200);
