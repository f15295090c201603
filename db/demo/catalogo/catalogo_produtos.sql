-- Demo catalogue for the benchmarks and for trying the search screen on a chain-sized register:
-- 200000 products (codes from 100001, apart from the small demo set) with bar codes, names made of
-- a substance, a strength and a form, product types, laboratories, sections, substances, an extra
-- bar code on one product in twenty, rows in branches 1 and 2, taxation for SP, a lot on one
-- product in ten and PBM offers on one in fifty. Needs MariaDB's sequence engine (seq_1_to_N).
-- Not loaded by the tests nor by scripts/run: scripts/catalogo_demo loads it.

insert ignore into esttdp (tdp_tipo_produto, tdp_descricao, tdp_grupo_principal, tdp_exigir_ms, tdp_situacao) values
  (1, 'MEDICAMENTO', 1, '1', 0), (2, 'MEDICAMENTO CONTROLADO', 1, '1', 0), (3, 'PERFUMARIA', 3, '0', 0),
  (4, 'GENERICO', 1, '1', 0), (5, 'SIMILAR', 1, '1', 0), (6, 'HIGIENE', 3, '0', 0),
  (15, 'IMOBILIZADO', 15, '0', 0), (16, 'USO E CONSUMO', 16, '0', 0);

insert ignore into estsec (sec_secao, sec_descricao)
  select concat('S', lpad(seq, 2, '0')), concat('GONDOLA ', seq) from seq_1_to_40;

insert ignore into estaux (aux_auxiliar, aux_tipo, aux_descricao)
  select 100 + seq, 0, elt(seq, 'ACETILCISTEINA', 'ACICLOVIR', 'ALENDRONATO', 'ALOPURINOL', 'AMBROXOL',
    'AMIODARONA', 'AMITRIPTILINA', 'AMLODIPINO', 'ATENOLOL', 'AZITROMICINA', 'BROMAZEPAM', 'BUDESONIDA',
    'CAPTOPRIL', 'CARVEDILOL', 'CEFALEXINA', 'CETIRIZINA', 'CIPROFLOXACINO', 'CLONAZEPAM', 'DEXAMETASONA',
    'DICLOFENACO', 'DIPIRONA', 'DOMPERIDONA', 'ENALAPRIL', 'ESCITALOPRAM', 'FLUCONAZOL', 'FLUOXETINA',
    'FUROSEMIDA', 'GLIBENCLAMIDA', 'HIDROCLOROTIAZIDA', 'IBUPROFENO', 'LORATADINA', 'LOSARTANA', 'METFORMINA',
    'METOCLOPRAMIDA', 'NIMESULIDA', 'OMEPRAZOL', 'PANTOPRAZOL', 'PARACETAMOL', 'PREDNISONA', 'PROPRANOLOL',
    'RANITIDINA', 'SERTRALINA', 'SINVASTATINA', 'TADALAFILA', 'VALSARTANA')
  from seq_1_to_45;

insert into estcad (cad_codigo, cad_cod_barra, cad_descricao, cad_apresentacao, cad_laboratorio, cad_tipo_produto,
  cad_nome_lab, cad_nome_tp, cad_unimed, cad_qtde_caixa, cad_situacao, cad_lista, cad_reg_ms, cad_ncm,
  cad_dt_cadastro, cad_sazonalidade, cad_perc_comis_padrao, cad_mensagem_alerta)
  select 100000 + seq,
    concat('789', lpad(seq, 10, '0')),
    concat(a.aux_descricao, ' ', elt(1 + (seq div 45) mod 12, '5MG', '10MG', '20MG', '25MG', '40MG', '50MG',
      '100MG', '200MG', '250MG', '500MG', '750MG', '1G'),
      if(seq mod 7 = 0, ' GENERICO', if(seq mod 7 = 1, ' SIMILAR', ''))),
    concat(elt(1 + (seq div 540) mod 8, 'CX', 'FR', 'BL', 'TB', 'CX', 'AMP', 'CX', 'FR'), ' ',
      elt(1 + (seq div 4320) mod 6, '10', '20', '30', '60', '100ML', '120ML'), ' ',
      elt(1 + (seq div 25920) mod 5, 'COMP', 'CAPS', 'SOL', 'SUSP', 'DRG')),
    100 + seq mod 500,
    elt(1 + seq mod 20, 1, 1, 1, 4, 4, 4, 5, 5, 1, 2, 3, 3, 6, 6, 1, 4, 5, 1, 16, 15),
    concat('LABORATORIO ', lpad(100 + seq mod 500, 3, '0')),
    elt(1 + seq mod 20, 'MEDICAMENTO', 'MEDICAMENTO', 'MEDICAMENTO', 'GENERICO', 'GENERICO', 'GENERICO', 'SIMILAR',
      'SIMILAR', 'MEDICAMENTO', 'MEDICAMENTO CONTROLADO', 'PERFUMARIA', 'PERFUMARIA', 'HIGIENE', 'HIGIENE',
      'MEDICAMENTO', 'GENERICO', 'SIMILAR', 'MEDICAMENTO', 'USO E CONSUMO', 'IMOBILIZADO'),
    'CX', 1 + (seq mod 3 = 0), if(seq mod 97 = 0, 1, 0), if(seq mod 20 = 9, 2, 0),
    concat('1', lpad(seq, 12, '0')), '3004.90.99',
    date_add('2015-01-01', interval seq mod 3650 day), seq mod 3, 1 + seq mod 4,
    if(seq mod 113 = 0, 'VENDA SOB PRESCRICAO', '')
  from seq_1_to_200000 join estaux a on a.aux_auxiliar = 100 + 1 + seq mod 45 and a.aux_tipo = 0;

insert into ligaux (aux_codigo, aux_tipo, aux_auxiliar, aux_is_principal)
  select 100000 + seq, 0, 100 + 1 + seq mod 45, '1' from seq_1_to_200000;

insert into estbar (bar_codigo, bar_cod_barra)
  select 100000 + seq, concat('790', lpad(seq, 10, '0')) from seq_1_to_200000 where seq mod 20 = 0;

insert into estcad1 (cad_fg, cad_codigo, cad_qtde_estoque, cad_pcusto, cad_pconsumo, cad_pfabrica, cad_custo_medio,
  cad_curva_abc, cad_data_vecto, cad_prateleira, cad_est_minimo, cad_est_demanda, cad_perc_desc_basica,
  cad_regra_promocao, cad_mix, cad_custo_contabil, cad_custo_medio_contabil, cad_ult_pcompra)
  select f.seq, 100000 + p.seq, cast((p.seq * 7 + f.seq) mod 50 as signed) - 3, 2 + (p.seq mod 400) / 10,
    4 + (p.seq mod 400) / 5, 3 + (p.seq mod 400) / 6, 2 + (p.seq mod 400) / 10,
    elt(1 + p.seq mod 4, 'A', 'B', 'C', 'D'), concat(lpad(1 + p.seq mod 12, 2, '0'), '/', 2026 + p.seq mod 3),
    concat('S', lpad(1 + p.seq mod 40, 2, '0')), 5, 10, if(p.seq mod 9 = 0, 5, 0),
    if(p.seq mod 11 = 0, '001>=01000', ''), if(p.seq mod 2 = 0, '1', '0'),
    2 + (p.seq mod 400) / 10, 2 + (p.seq mod 400) / 10, 2 + (p.seq mod 400) / 10
  from seq_1_to_200000 p join seq_1_to_2 f;

insert into tribproduto (trib_cod_produto, trib_uf_destino, trib_fg, trib_aliq_icms, trib_tipo_tributacao)
  select 100000 + seq, 'SP', 0, if(seq mod 5 = 0, 0, 18), if(seq mod 5 = 0, 1, 0) from seq_1_to_200000;

insert into estlot (lot_fg, lot_codigo, lot_lote, lot_vcto, lot_qtde)
  select 1, 100000 + seq, concat('L', seq), date_add('2026-06-30', interval seq mod 700 day), 10
  from seq_1_to_200000 where seq mod 10 = 0;

insert ignore into pbmcfg (pbm_cod_pbm, pbm_nome) values (900, 'PROGRAMA SAUDE MAIS');
insert ignore into pbmprojetoconvenio (pbm_cod_projeto, pbm_cod_pbm, pbm_descricao, pbm_situacao)
  values (9001, 900, 'PROJETO CONTINUO', 0);
insert into pbmproduto (pbm_cod_produto, pbm_cod_projeto, pbm_cod_pbm, pbm_perc_desc, pbm_situacao)
  select 100000 + seq, 9001, 900, '15', 0 from seq_1_to_200000 where seq mod 50 = 0;
