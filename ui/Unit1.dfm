object Form1: TForm1
  Left = 192
  Top = 107
  Width = 286
  Height = 163
  Caption = 'Form1'
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'NanumGothic'
  Font.Style = []
  OldCreateOrder = False
  OnCreate = FormCreate
  PixelsPerInch = 96
  TextHeight = 13
  object Label1: TLabel
    Left = 17
    Top = 8
    Width = 98
    Height = 18
    AutoSize = False
    Caption = '현재시간'
  end
  object Label2: TLabel
    Left = 17
    Top = 40
    Width = 98
    Height = 18
    AutoSize = False
    Caption = '종료시간'
  end
  object Label4: TLabel
    Left = 17
    Top = 72
    Width = 98
    Height = 18
    AutoSize = False
    Caption = '남은시간'
  end
  object Button1: TButton
    Left = 64
    Top = 104
    Width = 185
    Height = 25
    Caption = '시작'
    TabOrder = 0
    OnClick = Button1Click
  end
  object DateTimePicker: TDateTimePicker
    Left = 126
    Top = 40
    Width = 121
    Height = 21
    CalAlignment = dtaLeft
    Date = 38405.4154398148
    Time = 38405.4154398148
    Color = clWindow
    DateFormat = dfShort
    DateMode = dmUpDown
    ImeName = 'Microsoft IME 2003'
    Kind = dtkTime
    ParseInput = False
    TabOrder = 1
    AccessibleName = '종료시간'
  end
  object Edit1: TEdit
    Left = 126
    Top = 8
    Width = 121
    Height = 21
    Color = clWindow
    ImeName = 'Microsoft IME 2003'
    TabOrder = 2
    AccessibleName = '현재시간'
  end
  object edit2: TEdit
    Left = 126
    Top = 72
    Width = 123
    Height = 21
    Color = clWindow
    ImeName = 'Microsoft IME 2003'
    ReadOnly = True
    TabOrder = 3
    Text = '     시간       분          초'
    AccessibleName = '남은시간'
  end
  object MaskEdit1: TMaskEdit
    Left = 130
    Top = 76
    Width = 15
    Height = 14
    BorderStyle = bsNone
    Color = clWindow
    ImeName = 'Microsoft IME 2003'
    TabOrder = 4
    Text = '00'
    AccessibleName = '시간'
  end
  object MaskEdit2: TMaskEdit
    Left = 170
    Top = 76
    Width = 15
    Height = 14
    BorderStyle = bsNone
    Color = clWindow
    EditMask = '99'
    ImeName = 'Microsoft IME 2003'
    MaxLength = 2
    TabOrder = 5
    Text = '00'
    AccessibleName = '분'
  end
  object MaskEdit3: TMaskEdit
    Left = 210
    Top = 76
    Width = 17
    Height = 14
    BorderStyle = bsNone
    Color = clWindow
    EditMask = '99'
    ImeName = 'Microsoft IME 2003'
    MaxLength = 2
    TabOrder = 6
    Text = '00'
    AccessibleName = '초'
  end
  object Timer1: TTimer
    Interval = 10
    OnTimer = Timer1Timer
  end
end
